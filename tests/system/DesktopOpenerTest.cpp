// The desktop opener is replaceable, so nothing is really opened by a test.
#include <gtest/gtest.h>

#include "platform/system/DesktopOpener.h"

#include <vector>

using namespace korrin::sys;

// Swaps in an opener that records each URL, sends four requests through it, then checks which ones
// arrived and in what form.
TEST(DesktopOpener, AnInstalledOpenerReceivesEveryRequest) {
  std::vector<QUrl> opened;
  const UrlOpener previous = setUrlOpener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(openUrl(QUrl("https://example.org/help?x=1")));
  EXPECT_TRUE(openFile("/tmp/some file.log"));
  EXPECT_FALSE(openFile(""));
  EXPECT_FALSE(openUrl(QUrl()));
  // The lambda refers to the local vector, so it must be uninstalled before the test returns.
  setUrlOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/help?x=1");
  EXPECT_EQ(opened[1], QUrl::fromLocalFile("/tmp/some file.log"));
}
