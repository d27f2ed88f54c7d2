/*
 * Keeps the key and mouse-button tables that the freeglut callbacks write and IsInputDown reads.
 * Character codes index the key table directly, and special codes are shifted by kSpecialKeyBase.
 * Mouse buttons use their own array, addressed from kMouseBindingBase. Each recorded change is
 * also passed to the optional hook with its binding.
 */
#include "app/Input.h"

#include <GL/freeglut.h>

#include "engine/core/Window.h"

bool KeyStates[kKeyStateCount] = {};
bool MouseButtons[kMouseButtonCount] = {};
void (*KeyDownHook)(int binding) = nullptr;
void (*KeyUpHook)(int binding) = nullptr;
void (*MouseMoveHook)(float dx, float dy) = nullptr;
float LastMouseX = 0.0f;
float LastMouseY = 0.0f;

namespace {

bool IsKeyIndex(int index) { return index >= 0 && index < kKeyStateCount; }

// Records a key change and tells the matching hook. Special-key codes that
// would fall outside the table are dropped before they touch it.
void SetKey(int index, bool down) {
    if (!IsKeyIndex(index)) return;
    KeyStates[index] = down;
    void (*hook)(int) = down ? KeyDownHook : KeyUpHook;
    if (hook) hook(index);
}

int SpecialKeyIndex(int code) {
    // Special codes start at 1; code 0 would alias character 255.
    return code >= 1 ? kSpecialKeyBase + code : -1;
}

}  // namespace

bool IsInputDown(int binding) {
    if (binding >= kMouseBindingBase) {
        const int button = binding - kMouseBindingBase;
        // Buttons 3 and above read as up; bindings 373 to 511 fall through to IsKeyIndex and are
        // rejected.
        return button < kMouseButtonCount && MouseButtons[button];
    }
    return IsKeyIndex(binding) && KeyStates[binding];
}

void ResetInputState() {
    for (bool& key : KeyStates) key = false;
    for (bool& button : MouseButtons) button = false;
    LastMouseX = 0.0f;
    LastMouseY = 0.0f;
}

void OnKeyDown(unsigned char key, int, int) { SetKey(key, true); }
void OnKeyUp(unsigned char key, int, int) { SetKey(key, false); }
void OnSpecialKeyDown(int code, int, int) { SetKey(SpecialKeyIndex(code), true); }
void OnSpecialKeyUp(int code, int, int) { SetKey(SpecialKeyIndex(code), false); }

void OnMouseButton(int button, int state, int, int) {
    if (button < 0 || button >= kMouseButtonCount) return;  // wheel steps are buttons 3 and 4
    const bool pressed = (state == GLUT_DOWN);
    MouseButtons[button] = pressed;
    void (*hook)(int) = pressed ? KeyDownHook : KeyUpHook;
    if (hook) hook(kMouseBindingBase + button);
}

void OnMouseMove(int x, int y) {
    // Example: with a width of 800, x = 400 gives 0 and x = 0 gives -1; y = 0 maps to +1, the top
    // edge.
    const float nx = static_cast<float>(x) * 2.0f / static_cast<float>(Window::WindowSize.Width) - 1.0f;
    const float ny = 1.0f - static_cast<float>(y) * 2.0f / static_cast<float>(Window::WindowSize.Height);
    // The first move after start or after ResetInputState is measured from (0, 0).
    const float dx = nx - LastMouseX;
    const float dy = ny - LastMouseY;
    LastMouseX = nx;
    LastMouseY = ny;
    if (MouseMoveHook) MouseMoveHook(dx, dy);
}
