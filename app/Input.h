#pragma once
// Input state of the demo: which keys and mouse buttons are down. The freeglut
// callbacks below only record presses and releases; the camera reads the
// record once per displayed frame through IsInputDown.
//
// A binding names one input: 0 ... 372 a key (character code 0 ... 255, or
// 255 + a freeglut special-key code 1 ... 117), 512 + b mouse button b.

constexpr int kKeyStateCount = 373;
constexpr int kSpecialKeyBase = 255;
constexpr int kMouseButtonCount = 3;
constexpr int kMouseBindingBase = 512;

extern bool KeyStates[kKeyStateCount];
extern bool MouseButtons[kMouseButtonCount];

// Optional application hooks; the demo installs none.
extern void (*KeyDownHook)(int binding);
extern void (*KeyUpHook)(int binding);
extern void (*MouseMoveHook)(float dx, float dy);

// Last pointer position in normalised window coordinates (-1 ... 1).
extern float LastMouseX;
extern float LastMouseY;

// Bindings outside both ranges are never down.
bool IsInputDown(int binding);

// Clears every key and button and the last pointer position; hooks stay.
void ResetInputState();

// freeglut callbacks. The pointer position of key and button events is unused.
void OnKeyDown(unsigned char key, int x, int y);
void OnKeyUp(unsigned char key, int x, int y);
void OnSpecialKeyDown(int code, int x, int y);
void OnSpecialKeyUp(int code, int x, int y);
void OnMouseButton(int button, int state, int x, int y);
void OnMouseMove(int x, int y);
