// SPDX-License-Identifier: GPL-2.0-or-later
// The session of the current run and the making and ending of its states.
#include "platform/session.h"

#include <cstdlib>
#include <memory>

namespace Platform {

namespace Detail {
// Constant-initialised, so it is there before any other object of the program is made.
constinit Session session;
}  // namespace Detail

std::size_t Session::NextSlot()
{
    static std::size_t next = 0;
    if (next == Capacity) {
        std::abort();  // more state types than slots: raise Capacity
    }
    return next++;
}

void* Session::Make(std::size_t slot, void* (*create)(), Destroy destroy)
{
    void* const object = create();
    objects_[slot] = object;
    made_[madeCount_++] = Made{slot, destroy};
    return object;
}

Session::~Session()
{
    while (madeCount_ > 0) {
        const Made last = made_[--madeCount_];
        last.destroy(objects_[last.slot]);
        objects_[last.slot] = nullptr;
    }
}

void NewSession()
{
    std::destroy_at(&Detail::session);
    std::construct_at(&Detail::session);
}

}  // namespace Platform
