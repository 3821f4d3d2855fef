// The extension's command-bar definitions: the toolbar clsToolBar (holding the main menu), the
// main menu clsMenu (also a root-level menu: shapes, geodesic and graphics submenus, then the
// About command after a separator) and the three submenus.
//
// Each bar answers constants: its Name, Caption, ItemCount and, position by position, the
// item's ProgID (ID) and, for menus, whether it begins a group. A position outside the bar
// (negative, or ItemCount or beyond) leaves the item definition exactly as it was given. The
// toolbar writes only the ID and leaves Group as given.
//
// Failures are reported as top procedures named with the interface's prefix
// ("IMenuDef_GetItemInfo") in the bar's module (the graphics submenu's module is
// "clsGraphicsTools").
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/framework/Interfaces.h"

namespace quillon {

// One item of a bar: its command's ProgID and, for menus, whether it begins a group.
struct BarItem {
  const char* ID;
  bool Group;
};

// The shared behaviour of the bar definitions; Items, Name and Caption are constants.
struct BarTable {
  const char* module;
  const char* prefix;  // "IMenuDef" or "IToolBarDef"
  const char* name;
  const char* caption;
  std::span<const BarItem> items;
  bool writesGroup;
};

std::int32_t BarItemCount(const BarTable& table);
void BarGetItemInfo(const BarTable& table, std::int32_t pos, platform::ItemDef& itemDef);
std::string BarName(const BarTable& table);
std::string BarCaption(const BarTable& table);

class clsToolBar : public platform::ToolBarDef {
 public:
  std::int32_t ItemCount() override;
  void GetItemInfo(std::int32_t pos, platform::ItemDef& itemDef) override;
  std::string Name() override;
  std::string Caption() override;
};

// A menu definition answering from its table.
class QuillonMenuDef : public platform::MenuDef {
 public:
  explicit QuillonMenuDef(const BarTable& table) : table_(table) {}
  std::int32_t ItemCount() override { return BarItemCount(table_); }
  void GetItemInfo(std::int32_t pos, platform::ItemDef& itemDef) override {
    BarGetItemInfo(table_, pos, itemDef);
  }
  std::string Name() override { return BarName(table_); }
  std::string Caption() override { return BarCaption(table_); }

 private:
  const BarTable& table_;
};

class clsMenu : public QuillonMenuDef, public platform::RootLevelMenu {
 public:
  clsMenu();
};

class clsShapeSubMenu : public QuillonMenuDef {
 public:
  clsShapeSubMenu();
};

class clsGraphicsSubMenu : public QuillonMenuDef {
 public:
  clsGraphicsSubMenu();
};

class clsGeodesicSubMenu : public QuillonMenuDef {
 public:
  clsGeodesicSubMenu();
};

}  // namespace quillon
