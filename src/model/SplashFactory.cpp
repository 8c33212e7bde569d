// The splash factories, one copy for every library of the add-in.
#include "model/SplashFactory.h"

namespace korrin {

SplashFactory& SplashFactoryHook() {
  static SplashFactory factory;
  return factory;
}

SplashFactory& SplashWindowHook() {
  static SplashFactory window;
  return window;
}

}  // namespace korrin
