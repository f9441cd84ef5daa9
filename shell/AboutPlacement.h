#pragma once
// Where the About window first shows. QtCore geometry only, so it is testable
// without a display.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quillane {

/// The outer top-left corner of the About window at its first showing:
/// centred over the main window's outer rectangle, (main - about) / 2 on each
/// axis with the division truncated toward zero; then X raised to the work
/// area's left edge when it lies left of it and Y to its top edge when it lies
/// above it. The right and bottom edges are not looked at.
QPoint FirstAboutPlace(const QRect& mainFrame, const QSize& aboutFrame, const QRect& workArea);

}  // namespace quillane
