// The tray icon's menu: its items, in order, with their texts and check marks.
#include "window/tray_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kwotomat {
namespace {

struct MenuCase {
  bool watching;
  bool starts_at_login;
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) {
  return out << "watching " << c.watching << ", at login " << c.starts_at_login;
}

class TrayMenuTable : public testing::TestWithParam<MenuCase> {};

// The two options' items carry the states given, and only they have check marks.
TEST_P(TrayMenuTable, ItemsInOrderWithTheStatesGiven) {
  const MenuCase& c = GetParam();
  const TrayMenuItems menu = TrayMenu(c.watching, c.starts_at_login);
  std::vector<std::string> texts;
  std::vector<std::string> names;
  for (const TrayMenuItem& item : menu) {
    texts.emplace_back(item.text);
    names.emplace_back(item.name);
    EXPECT_EQ(item.checkable,
              item.item == TrayItem::kWatch || item.item == TrayItem::kStartAtLogin);
    EXPECT_TRUE(item.checkable || !item.checked) << item.name;
    EXPECT_EQ(item.separated, item.item == TrayItem::kExit) << item.name;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Pokaż okno", "Obserwuj schowek",
                                             "Uruchamiaj po zalogowaniu", "Zakończ"}));
  EXPECT_EQ(names,
            (std::vector<std::string>{"trayShow", "trayWatch", "trayStartAtLogin", "trayExit"}));
  EXPECT_EQ(menu[1].item, TrayItem::kWatch);
  EXPECT_EQ(menu[1].checked, c.watching);
  EXPECT_EQ(menu[2].item, TrayItem::kStartAtLogin);
  EXPECT_EQ(menu[2].checked, c.starts_at_login);
}

INSTANTIATE_TEST_SUITE_P(States, TrayMenuTable,
                         testing::Values(MenuCase{false, false}, MenuCase{true, false},
                                         MenuCase{false, true}, MenuCase{true, true}));

}  // namespace
}  // namespace kwotomat
