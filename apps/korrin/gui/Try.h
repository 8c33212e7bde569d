// A call into the presentation model whose failure the show window only skips: a shape that
// went away or a member the file does not hold must never end a show.
#pragma once

namespace korrin::gui {

template <class Fn>
bool Try(Fn&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace korrin::gui
