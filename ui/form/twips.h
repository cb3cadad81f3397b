// Positions and sizes are kept in twips, as the form was laid out; on screen
// 15 twips make one logical pixel (Qt scales logical pixels for high DPI).
#pragma once

#include <QRect>
#include <QSize>

namespace orvane::ui {

inline constexpr int TwipsPerPixel = 15;

constexpr int Px(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height) { return {Px(left), Px(top), Px(width), Px(height)}; }

inline QSize TwipsSize(int width, int height) { return {Px(width), Px(height)}; }

}  // namespace orvane::ui
