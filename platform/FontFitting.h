// Sizes a designed text to the room it was designed for when the face that stands in for the
// design's is wider than the one the design was drawn with.
#pragma once

#include <QFont>
#include <QStringList>

// The font at the largest size, up to the designed font's and in steps of a quarter point, at
// which every line fits the width; the smallest size tried (1 point) when none does. Spaces at a
// line's end do not count: a wrapped line lets them hang past the edge.
QFont largestFittingFont(const QFont& designed, const QStringList& lines, qreal width);
