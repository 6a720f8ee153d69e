// The match options during online play: a new default record on every call, nothing stored, and
// the stored records untouched afterwards.
#include <gtest/gtest.h>

#include "game/GlurbOptions.h"
#include "game/networking/Networking.h"
#include "platform/net/UdpSocket.h"

TEST(GlurbOptionsOnline, OnlinePlayGetsFreshDefaultsAndStoresNothing) {
  Networking net;
  // The pointer is static and net is a local, so the test clears it again before net goes out of
  // scope.
  GlurbOptions::network = &net;
  GlurbOptions::reset();
  auto stored = GlurbOptions::GetOptions(GameMode::Elimination);
  // 42 differs from the default of 6, so each later read shows which record it came from.
  stored->Stock = 42;

  net.StartServer(nullptr, platform::net::UdpSocket::create());
  ASSERT_TRUE(net.isNetworked());
  auto a = GlurbOptions::GetOptions(GameMode::Elimination);
  auto b = GlurbOptions::GetOptions(GameMode::Elimination);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Stock, 6);
  a->Stock = 1;
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Elimination)->Stock, 6);
  // Elimination already has a stored record; GlurbRush is first requested here, while online, so a
  // count of 0 shows the call added no entry.
  GlurbOptions::GetOptions(GameMode::GlurbRush);
  EXPECT_EQ(GlurbOptions::_options.count(GameMode::GlurbRush), 0u);
  net.disconnect();

  ASSERT_FALSE(net.isNetworked());
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Elimination).get(), stored.get());
  EXPECT_EQ(stored->Stock, 42);
  GlurbOptions::network = nullptr;
  GlurbOptions::reset();
}
