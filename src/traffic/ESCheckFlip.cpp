#include "traffic/ESCheckFlip.h"
namespace traffic {
void ESCheckFlip::start() {}
void ESCheckFlip::update() {}
}
