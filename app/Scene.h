#pragma once

// The demo scene: what start-up builds, what every frame draws and what the
// shutdown releases.

// Builds the scene; its first step is the engine start-up.
void SetUpScene();

// freeglut display callback: draws the next image.
void OnDisplay();

// The application's close callback, called inside the engine shutdown.
void OnClose();
