#include <gtest/gtest.h>

#include "core/Callback.h"
#include "core/Object.h"

namespace {

int g_alive = 0;

class Node : public pm::Object {
  PM_CLASS(Node)
 public:
  Node() { ++g_alive; }
  ~Node() override { --g_alive; }
  void construct() {}
  // destroy(): release references (not deallocation).
  void destroy() {
    next = nullptr;
    listener = nullptr;
    destroyed = true;
  }
  void ping() { ++pings; }
  pm::Ref<Node> next;
  pm::Callback<void()> listener;
  bool destroyed = false;
  int pings = 0;
};
PM_CLASS_DEF(Node, pm::Object, "tests.Node")

TEST(Ref, FreesWithTheLastReference) {
  {
    pm::Ref<Node> a = pm::make<Node>();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(a->refCount(), 1);
    pm::Ref<Node> b = a;
    EXPECT_EQ(a->refCount(), 2);
    a = nullptr;
    EXPECT_EQ(g_alive, 1);
    pm::Ref<pm::Object> base = b;
    b.reset();
    EXPECT_EQ(g_alive, 1);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(Ref, AssignsARefOfADerivedClass) {
  {
    pm::Ref<pm::Object> base;
    pm::Ref<Node> node = pm::make<Node>();
    base = node;  // copy: both hold it
    EXPECT_EQ(node->refCount(), 2);
    base = pm::make<Node>();  // move of a temporary: the first node is released by base only
    EXPECT_EQ(node->refCount(), 1);
    EXPECT_EQ(g_alive, 2);
    base = std::move(node);
    EXPECT_FALSE(node);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(base->refCount(), 1);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(Ref, CyclesAreBrokenByDestroy) {
  {
    auto a = pm::make<Node>();
    auto b = pm::make<Node>();
    a->next = b;
    b->next = a;
    // A listener binding holds its object strongly, another way to make a cycle.
    a->listener = pm::bind(a, &Node::ping);
    a->destroy();
    EXPECT_TRUE(a->destroyed);
    // A destroyed object may still be looked at.
    EXPECT_EQ(a->next, nullptr);
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(Ref, SelfCycleLeaksWithoutDestroy) {
  // Documents the rule: without destroy() a cycle stays alive. Clean up by hand afterwards.
  Node* raw;
  {
    auto a = pm::make<Node>();
    a->next = a;
    raw = a.get();
  }
  EXPECT_EQ(g_alive, 1);
  {
    // A method that may drop the last reference to its own object runs under a guard.
    auto guard = pm::self(raw);
    raw->destroy();
    EXPECT_EQ(g_alive, 1);
  }
  EXPECT_EQ(g_alive, 0);
}

}  // namespace
