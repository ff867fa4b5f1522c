// SPDX-License-Identifier: MIT
// The guards of the web application on their own: tokens, cookies, sessions, the Host and
// Origin checks and form bounds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "web/form.h"
#include "web/security.h"

namespace web = host::web;

namespace {

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(WebTokens, AreLongRandomHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::string t = web::RandomToken(web::kTokenBytes);
    ASSERT_EQ(t.size(), 32u);  // 128 bits
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(WebTokens, SameTokenComparesWholeTexts) {
  const std::string t = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(web::SameToken(t, t));
  EXPECT_FALSE(web::SameToken("", t));
  EXPECT_FALSE(web::SameToken(t.substr(0, 31), t));       // a prefix
  EXPECT_FALSE(web::SameToken(t + "0", t));               // longer
  EXPECT_FALSE(web::SameToken(std::string(t).replace(31, 1, "e"), t));  // last byte differs
  EXPECT_FALSE(web::SameToken(std::string(t).replace(0, 1, "1"), t));   // first byte differs
  EXPECT_FALSE(web::SameToken("", ""));  // no token never matches
}

TEST(WebCookies, ValueOfNamedCookieOnly) {
  struct Case {
    const char* header;
    const char* want;
  } cases[] = {
      {"orbexa-8700=abc", "abc"},
      {"a=1; orbexa-8700=abc; b=2", "abc"},
      {"xorbexa-8700=bad; orbexa-8700=abc", "abc"},  // a name ending in ours is not ours
      {"orbexa-87000=bad", ""},                      // nor one that begins with it
      {"orbexa-8700", ""},
      {"", ""},
      {"orbexa-8700=abc ; other=1", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(web::CookieValue(c.header, "orbexa-8700"), c.want) << c.header;
}

TEST(WebSessions, OpenFindAndBound) {
  web::SessionStore store;
  web::Session a = store.Open();
  ASSERT_TRUE(store.Find(a.id));
  EXPECT_EQ(store.Find(a.id)->csrf, a.csrf);
  EXPECT_NE(a.id, a.csrf);
  EXPECT_FALSE(store.Find(""));
  EXPECT_FALSE(store.Find(a.csrf));  // the form token is not a session
  EXPECT_FALSE(store.Find(a.id.substr(0, 31)));
  // Beyond the bound the least recently used goes; one in use stays.
  for (size_t i = 0; i < web::SessionStore::kMaxSessions + 10; ++i) {
    store.Open();
    ASSERT_TRUE(store.Find(a.id));
  }
  EXPECT_EQ(store.size(), web::SessionStore::kMaxSessions);
}

TEST(WebHosts, LoopbackNamesOnlyOnLoopback) {
  const web::ListenPoint lo{"127.0.0.1", 8700};
  EXPECT_TRUE(web::HostAllowed("127.0.0.1:8700", lo));
  EXPECT_TRUE(web::HostAllowed("localhost:8700", lo));
  EXPECT_TRUE(web::HostAllowed("[::1]:8700", lo));
  EXPECT_FALSE(web::HostAllowed("127.0.0.1:8701", lo));
  EXPECT_FALSE(web::HostAllowed("127.0.0.1", lo));
  EXPECT_FALSE(web::HostAllowed("evil.example:8700", lo));  // a name re-pointed at us
  EXPECT_FALSE(web::HostAllowed("", lo));
  EXPECT_TRUE(web::HostAllowed("127.0.0.2:9000", web::ListenPoint{"127.0.0.2", 9000}));
  // Listening on the network: the machine's names are not known, the token guards.
  EXPECT_TRUE(web::HostAllowed("astro.lan:8700", web::ListenPoint{"0.0.0.0", 8700}));
  EXPECT_FALSE(web::HostAllowed("", web::ListenPoint{"0.0.0.0", 8700}));
}

TEST(WebOrigins, OnlyOurOwn) {
  EXPECT_TRUE(web::OriginAllowed("", "127.0.0.1:8700"));
  EXPECT_TRUE(web::OriginAllowed("http://127.0.0.1:8700", "127.0.0.1:8700"));
  EXPECT_FALSE(web::OriginAllowed("null", "127.0.0.1:8700"));
  EXPECT_FALSE(web::OriginAllowed("http://127.0.0.1:8701", "127.0.0.1:8700"));  // same site, other origin
  EXPECT_FALSE(web::OriginAllowed("https://127.0.0.1:8700", "127.0.0.1:8700"));
  EXPECT_FALSE(web::OriginAllowed("http://evil.example", "127.0.0.1:8700"));
}

TEST(WebForms, DecodesAndKeepsFirstValue) {
  web::FormValues f = web::ParseForm("a=1&b=x+y%21&c=&d&a=2&%C3%A3=%e3%81%82&&");
  EXPECT_EQ(web::Value(f, "a"), "1");
  EXPECT_EQ(web::Value(f, "b"), "x y!");
  EXPECT_EQ(web::Value(f, "c"), "");
  EXPECT_TRUE(f.count("d"));
  EXPECT_EQ(web::Value(f, "\xC3\xA3"), "\xE3\x81\x82");
  EXPECT_EQ(web::Value(f, "missing"), "");
  EXPECT_TRUE(web::ParseForm("").empty());
}

TEST(WebForms, RefusesBrokenEscapesAndOversizedParts) {
  struct Case {
    std::string text;
    int status;
  } cases[] = {
      {"a=%", 400},
      {"a=%4", 400},
      {"a=%zz", 400},
      {"a=" + std::string(web::kMaxFieldValueBytes + 1, 'x'), 413},
      {"a=" + Repeat("%41", web::kMaxFieldValueBytes + 1), 413},  // the bound is on the decoded value
      {std::string(web::kMaxFieldNameBytes + 1, 'n') + "=1", 413},
      {std::string(web::kMaxFormBytes + 1, 'x'), 413},
  };
  for (const Case& c : cases) {
    try {
      web::ParseForm(c.text);
      ADD_FAILURE() << "accepted " << c.text.substr(0, 40);
    } catch (const web::FormError& e) {
      EXPECT_EQ(e.status(), c.status) << c.text.substr(0, 40) << ": " << e.what();
    }
  }
  std::string many;
  for (size_t i = 0; i <= web::kMaxFormFields; ++i) many += "f" + std::to_string(i) + "=1&";
  EXPECT_THROW(web::ParseForm(many), web::FormError);
  // Right at the bounds it passes.
  EXPECT_NO_THROW(web::ParseForm("a=" + std::string(web::kMaxFieldValueBytes, 'x')));
}

TEST(WebForms, UrlEncodeRoundTrips) {
  const std::string texts[] = {"ANA", "JO\xC3\x83O", "a b&c=d?e#f/g", "%", "<script>"};
  for (const std::string& t : texts) {
    std::string enc = web::UrlEncode(t);
    EXPECT_EQ(enc.find_first_of(" &=?#/%<>"), enc.find('%')) << enc;  // only escapes left
    EXPECT_EQ(web::Value(web::ParseForm("k=" + enc), "k"), t);
  }
}

}  // namespace
