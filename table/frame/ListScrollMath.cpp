/*
 * Converts between scroll positions and pixels along one axis, keeping no state. ListThumbCentre
 * and ListDragPosition work over the room the thumb leaves free, while ListPressPosition scales
 * over the whole track.
 */
#include "table/frame/ListScrollMath.h"

#include <cmath>

double ListThumbLength(const ScrollTrack& track, double page, double total,
                       double minThumb) {
  if (total <= 0) return track.length;
  const double t = track.length * page / total;
  return t < minThumb ? minThumb : t;
}

double ListThumbCentre(const ScrollTrack& track, double thumb, double position,
                       double page, double total) {
  const double end = track.start + track.length;
  if (total <= page) return end - thumb / 2;
  double y = track.start + (track.length - thumb) * position / (total - page) +
             thumb / 2;
  if (track.start + 1 > y - thumb / 2) y = track.start + thumb / 2 + 1;
  if (end < y + thumb / 2) y = end - thumb / 2;
  return y;
}

bool ListDragPosition(const ScrollTrack& track, double thumbStart,
                      double thumb, double delta, double pointer, double page,
                      double total, double* position) {
  if (pointer < track.start || pointer > track.start + track.length)
    return false;
  const double room = track.length - thumb;
  if (room <= 0) return false;
  // Track at 100, 200 long, thumb 50, page 100, total 400: a thumb at 130 dragged by 10 gives 40 *
  // 300 / 150 = 80.
  double p = (thumbStart + delta - track.start) * (total - page) / room;
  if (p < 0) p = 0;
  if (p > total - page) p = total - page;
  if (p < 0) p = 0;  // total below page: nothing to scroll
  *position = p;
  return true;
}

bool ListPressPosition(const ScrollTrack& track, double pointer, double page,
                       double total, double* position) {
  if (track.length <= 0 || total <= 0) return false;
  double p = std::trunc((pointer - track.start) * total / track.length);
  if (p < 0) p = 0;
  const double most = std::trunc(total - page);
  // With total 50 and page 100, most is -50, so the result is 0 and not a negative position.
  if (p > most) p = most < 0 ? 0 : most;
  *position = p;
  return true;
}
