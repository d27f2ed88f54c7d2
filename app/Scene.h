#pragma once
// The demo scene: one shader program, one camera and four trees of different
// species around the origin. SetUpScene builds it (after starting the
// engine), OnDisplay draws it every frame, OnClose releases it.
#include "engine/core/Vec3.h"
#include "tree/TreePreset.h"

constexpr int kSceneTreeCount = 4;

// Species and place of each tree, in the order they are built and drawn.
struct SceneTreeSlot {
    TreePreset preset;
    Vec3 place;
};
extern const SceneTreeSlot SceneTreeSlots[kSceneTreeCount];

// Where the camera starts and what it looks at.
extern const Vec3 SceneCameraStart;
extern const Vec3 SceneCameraTarget;
constexpr float kSceneMoveSpeed = 10.0f;
constexpr float kSceneRingScale = 20.0f;

// Builds the scene; its first step is the engine start-up.
void SetUpScene();

// Key that closes the demo (Esc), handled through KeyDownHook.
constexpr int kSceneCloseKey = 27;
void OnSceneKeyDown(int binding);

// freeglut display callback: draws the next image.
void OnDisplay();

// The application's close callback, called inside the engine shutdown.
void OnClose();
