#pragma once

#include <QImage>

// The pictures of the home table's empty states, 180 x 180 at twice the resolution, each in
// a light and a dark variant, in the manner of the "nothing" picture: a round backdrop, the
// subject in soft tones and a badge in ink saying what is missing.
namespace ArtworkEmptyStates {
QImage noFarm(bool dark);    // a farm building with a "+" badge
QImage noSegment(bool dark); // linked network nodes with a switch turned off
QImage noMatch(bool dark);   // a list under a magnifier holding a cross
QImage noAnswer(bool dark);  // idle miners with a "no signal" badge
} // namespace ArtworkEmptyStates
