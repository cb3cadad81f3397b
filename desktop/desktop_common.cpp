/*
 * Hands every caller one shared, stateless desktop whose minimise request returns without doing
 * anything.
 */
#include "desktop.h"

namespace orvane::desktop {
namespace {

class Unreached : public Desktop {
public:
    void MinimiseAllWindows() const override {}
};

}  // namespace

const Desktop& NoDesktop()
{
    static const Unreached desktop;
    return desktop;
}

}  // namespace orvane::desktop
