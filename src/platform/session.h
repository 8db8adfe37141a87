// SPDX-License-Identifier: GPL-2.0-or-later
// One run of the program: every owner's state struct, made on first use and gone with the run.
//
// Each owner of program-wide or emulated-PC state (the machine, the graphics library, the shell,
// each tool) keeps it in one plain struct named after itself, defined beside its code, and
// reaches it through an accessor that returns `Platform::CurrentSession().Get<ThatState>()`.
// The session knows none of these types: a struct is value-initialised the first time a run
// asks for it. Starting a run afresh is making a new session (`NewSession`); nothing is reset
// by hand. Whoever starts a run makes the session: the program's entry points, the scenario
// fixtures before each start of the program, and the test runner before every test.
#pragma once

#include <array>
#include <cstddef>

namespace Platform {

class Session {
public:
    constexpr Session() = default;
    /// Destroys the states, the one made last first. A state that a destructor reaches again
    /// is made anew and destroyed in turn.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// The run's state of type T, value-initialised on first use. Never blocks; after the first
    /// use two loads and a test, so it may stand in drawing loops.
    template <class T>
    T& Get()
    {
        void* const object = objects_[SlotOf<T>];
        if (object == nullptr) [[unlikely]] {
            return *static_cast<T*>(Make(SlotOf<T>, [] { return static_cast<void*>(new T()); },
                                         [](void* made) { delete static_cast<T*>(made); }));
        }
        return *static_cast<T*>(object);
    }

    /// How many states this session has made so far.
    std::size_t Size() const { return madeCount_; }

    /// The most state types a program may have.
    static constexpr std::size_t Capacity = 64;

private:
    using Destroy = void (*)(void*);
    struct Made {
        std::size_t slot = 0;
        Destroy destroy = nullptr;
    };

    static std::size_t NextSlot();
    template <class T>
    static inline const std::size_t SlotOf = NextSlot();

    void* Make(std::size_t slot, void* (*create)(), Destroy destroy);

    std::array<void*, Capacity> objects_{};
    std::array<Made, Capacity> made_{};  // in the order they were made
    std::size_t madeCount_ = 0;
};

namespace Detail {
extern Session session;
}

/// The session of the current run. There is always one: the process starts with a fresh one.
inline Session& CurrentSession() { return Detail::session; }

/// Ends the current run's session (every state destroyed) and starts a fresh one in its place.
/// Not while the program runs: the caller has stopped it or not yet started it.
void NewSession();

}  // namespace Platform
