#pragma once

// Two-component float vector (texture coordinates, planar sums).
struct Vec2 {
    float x;
    float y;

    Vec2() : x(0.0f), y(0.0f) {}
    Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}
};
