// Addresses of streamed sounds: only http and https parse; redirects resolve against the address.
#include <gtest/gtest.h>

#include "platform/net/Url.h"

using platform::net::Url;

TEST(Url, ParsesHttpAndHttpsOnly) {
  struct Case {
    const char* text;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"http://example.org/a/b.ogg?x=1#frag", true, "http", "example.org", 80, "/a/b.ogg?x=1", ""},
      {"HTTPS://Example.ORG", true, "https", "example.org", 443, "/", ""},
      {"http://127.0.0.1:8080?q", true, "http", "127.0.0.1", 8080, "/?q", ""},
      {"http://user:secret@host/x", true, "http", "host", 80, "/x", ""},
      {"file:///etc/passwd", false, "", "", 0, "", "unsupported scheme \"file\" (only http and https)"},
      {"ftp://host/a.ogg", false, "", "", 0, "", "unsupported scheme \"ftp\" (only http and https)"},
      {"/etc/passwd", false, "", "", 0, "", "not an http or https address"},
      {"$(rm -rf ~)", false, "", "", 0, "", "address with blanks or control characters"},
      {"sound.ogg; ls", false, "", "", 0, "", "address with blanks or control characters"},
      {"http:/host/a", false, "", "", 0, "", "not an http or https address"},
      {"http://host/a\r\nX-Evil: 1", false, "", "", 0, "", "address with blanks or control characters"},
      {"http://host:0/", false, "", "", 0, "", "invalid port 0"},
      {"http://host:99999/", false, "", "", 0, "", "invalid port 99999"},
      {"http://host:ab/", false, "", "", 0, "", "invalid port \"ab\""},
      {"http://[::1]/", false, "", "", 0, "", "IPv6 addresses are not supported"},
      {"http:///path", false, "", "", 0, "", "invalid host \"\""},
      {"http://ho%st/", false, "", "", 0, "", "invalid host \"ho%st\""},
      {"", false, "", "", 0, "", "empty address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto u = Url::parse(c.text, &error);
    ASSERT_EQ(u.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->path, c.path);
  }
}

TEST(Url, RedirectsResolveAndTraceLinesHideTheQuery) {
  auto base = Url::parse("https://h.org:8443/music/list/a.ogg?token=abc");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->display(), "https://h.org:8443/music/list/a.ogg");
  EXPECT_EQ(base->hostHeader(), "h.org:8443");
  const std::pair<const char*, const char*> cases[] = {
      {"http://other/x", "http://other/x"},
      {"//cdn.org/y.ogg", "https://cdn.org/y.ogg"},
      {"/root.ogg", "https://h.org:8443/root.ogg"},
      {"b.ogg", "https://h.org:8443/music/list/b.ogg"},
      {"../up.ogg?k=1", "https://h.org:8443/music/list/../up.ogg"},
  };
  for (auto& [location, expected] : cases) {
    auto r = base->resolve(location);
    ASSERT_TRUE(r) << location;
    EXPECT_EQ(r->display(), expected);
  }
  std::string error;
  EXPECT_FALSE(base->resolve("file:///etc/passwd", &error));
  EXPECT_EQ(error, "unsupported scheme \"file\" (only http and https)");
}

// A redirect's Location is the server's text: however long its host, port or scheme, the reason
// quotes at most ServerText::MAX characters of it.
TEST(Url, ReasonsQuoteAtMostAHundredCharactersOfTheAddress) {
  auto base = Url::parse("http://h.org/a.ogg");
  ASSERT_TRUE(base);
  const std::string longHost(15000, 'h'), longPort(15000, '7'), longScheme(15000, 'x');
  const std::string cutHost = std::string(100, 'h') + "...";
  const std::pair<std::string, std::string> cases[] = {
      {"http://" + longHost + "/x.ogg", "invalid host \"" + cutHost + "\""},
      {"http://" + longHost + ":80/x.ogg", "invalid host \"" + cutHost + "\""},
      {"http://h.org:" + longPort + "/x.ogg", "invalid port \"" + std::string(100, '7') + "...\""},
      {longScheme + "://h.org/",
       "unsupported scheme \"" + std::string(100, 'x') + "...\" (only http and https)"},
  };
  for (auto& [location, expected] : cases) {
    std::string error;
    EXPECT_FALSE(base->resolve(location, &error));
    EXPECT_EQ(error, expected);
  }
}
