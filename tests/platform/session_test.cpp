// SPDX-License-Identifier: GPL-2.0-or-later
// The session: each state made on first use, all of them gone with the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/session.h"

namespace {

std::vector<std::string> destroyed;

struct Counter {
    int count;  // value-initialised: 0
};

struct First {
    ~First() { destroyed.push_back("first"); }
};

struct Second {
    // Reaches another state while it goes, as a file held by a state closes through the DOS state.
    ~Second()
    {
        destroyed.push_back("second");
        Platform::CurrentSession().Get<First>();
    }
};

TEST(Session, AStateIsMadeOnFirstUseAndAFreshSessionHasNoneOfIt)
{
    Counter& counter = Platform::CurrentSession().Get<Counter>();
    EXPECT_EQ(counter.count, 0);
    counter.count = 7;
    EXPECT_EQ(&Platform::CurrentSession().Get<Counter>(), &counter);
    EXPECT_EQ(Platform::CurrentSession().Get<Counter>().count, 7);

    Platform::NewSession();
    EXPECT_EQ(Platform::CurrentSession().Size(), 0u);
    EXPECT_EQ(Platform::CurrentSession().Get<Counter>().count, 0);
}

TEST(Session, StatesGoTheLastMadeFirstAndAStateReachedWhileGoingGoesToo)
{
    destroyed.clear();
    Platform::CurrentSession().Get<First>();
    Platform::CurrentSession().Get<Second>();
    Platform::NewSession();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));

    // The first state goes first here; the second reaches for it while going, so it is made
    // again and goes too, and the new session starts empty.
    destroyed.clear();
    Platform::CurrentSession().Get<Second>();
    Platform::CurrentSession().Get<First>();
    Platform::NewSession();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(Platform::CurrentSession().Size(), 0u);
}

}  // namespace
