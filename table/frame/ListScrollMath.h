// The list scroll bar's arithmetic along its axis (y for a vertical bar, x
// for a horizontal one): the thumb's length and place for a position, and
// the position a drag or a track press sets. Every division is guarded:
// a thumb as long as the track, content no larger than the view and an
// empty track give no division by zero.
//
// Portable.
#pragma once

constexpr double kListScrollMinThumb = 15.0;

struct ScrollTrack {
  double start = 0;   // top (vertical) or left edge of the track
  double length = 0;  // track height or width
};

// track length × page / total, at least `minThumb`; the track's length for
// total 0 (nothing to scroll).
double ListThumbLength(const ScrollTrack& track, double page, double total,
                       double minThumb = kListScrollMinThumb);

// The thumb's centre along the axis. Content no larger than the view
// (total ≤ page) puts the thumb's far end on the track's far end without
// dividing; otherwise the centre follows the position, its near end kept
// 1 pixel inside the track and its far end inside the track (this rule
// wins).
double ListThumbCentre(const ScrollTrack& track, double thumb, double position,
                       double page, double total);

// A drag of the thumb by `delta` with the pointer at `pointer`: the new
// position within [0, total − page]. False (nothing happens) with the
// pointer outside the track's span or a thumb as long as the track.
bool ListDragPosition(const ScrollTrack& track, double thumbStart,
                      double thumb, double delta, double pointer, double page,
                      double total, double* position);

// A press on the track at `pointer`: the pressed proportion of the content,
// truncated, within [0, trunc(total − page)]. False on an empty track (no
// length or no content).
bool ListPressPosition(const ScrollTrack& track, double pointer, double page,
                       double total, double* position);
