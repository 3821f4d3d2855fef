// The interfaces the host calls on the objects an extension registers: commands, menu and
// toolbar definitions, extensions, persistence in the map document and the geoprocessing
// function factory.
//
// Each interface is an abstract class deriving from platform::Object, so that the host creates
// an object by ProgID through the ClassRegistry and asks it for an interface with
// dynamic_cast (std::dynamic_pointer_cast). One class may implement several interfaces (a menu
// definition that is also a root-level menu, an extension that also persists itself); the
// interfaces derive virtually from Object so that such a class is still one Object.
//
// Bar definitions list their items by position 0 .. ItemCount() - 1; an item's ID is the
// ProgID of a command or of a nested menu definition, and Group says whether a separator comes
// before it.
//
// VariantStream reads and writes an extension's values in the order they were written; it is
// backed by the document's per-extension VariantArray. Reading past the last value raises
// platform::Error (SubscriptOutOfRange) with a message naming the position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Containers.h"

namespace platform {

class Application;

// A button or menu item.
class Command : public virtual Object {
 public:
  virtual bool Enabled() = 0;
  virtual bool Checked() = 0;
  virtual std::string Name() = 0;
  virtual std::string Caption() = 0;
  virtual std::string Tooltip() = 0;
  virtual std::string Message() = 0;
  virtual std::string HelpFile() = 0;
  virtual std::int32_t HelpContextID() = 0;
  // The resource number of the command's bitmap; 0 for none.
  virtual std::int32_t BitmapId() = 0;
  virtual std::string Category() = 0;
  // Called once, right after the host created the command, with the application.
  virtual void OnCreate(std::shared_ptr<Application> hook) = 0;
  virtual void OnClick() = 0;
};

// One item of a bar definition.
struct ItemDef {
  std::string ID;            // ProgID of the command or nested menu
  bool Group = false;        // a separator comes before the item
  std::int32_t SubType = 0;  // the command's subtype (0: none)
};

// A menu definition (a context or nested menu, or with RootLevelMenu a main-menu entry).
class MenuDef : public virtual Object {
 public:
  virtual std::int32_t ItemCount() = 0;
  // Fills itemDef for the item at position pos (0-based).
  virtual void GetItemInfo(std::int32_t pos, ItemDef& itemDef) = 0;
  virtual std::string Name() = 0;
  virtual std::string Caption() = 0;
};

// Marks a menu definition that belongs on the main menu bar.
class RootLevelMenu : public virtual Object {};

// A toolbar definition.
class ToolBarDef : public virtual Object {
 public:
  virtual std::int32_t ItemCount() = 0;
  virtual void GetItemInfo(std::int32_t pos, ItemDef& itemDef) = 0;
  virtual std::string Name() = 0;
  virtual std::string Caption() = 0;
};

// An application extension: started with the application, shut down with it.
class Extension : public virtual Object {
 public:
  virtual std::string Name() = 0;
  virtual void Startup(std::shared_ptr<Application> initializationData) = 0;
  virtual void Shutdown() = 0;
};

// Reads and writes values in order; see the head of this file.
class VariantStream {
 public:
  VariantStream() = default;
  explicit VariantStream(VariantArray values) : values_(std::move(values)) {}

  // The next value; raises SubscriptOutOfRange past the last one.
  Variant Read();
  void Write(const Variant& value) { values_.Add(value); }
  // Values not read yet.
  std::int32_t Remaining() const { return values_.Count() - position_; }
  const VariantArray& Values() const { return values_; }

 private:
  VariantArray values_;
  std::int32_t position_ = 0;
};

// An object that stores its state in the map document.
class PersistVariant : public virtual Object {
 public:
  // The persistence ID (UID text) under which the document keeps the values.
  virtual std::string ID() = 0;
  virtual void Load(VariantStream& stream) = 0;
  virtual void Save(VariantStream& stream) = 0;
};

// A geoprocessing function and its name object (the host's geoprocessing framework is not
// part of this stand-in; these are handles only).
class GPFunction : public virtual Object {};
class GPName : public virtual Object {};

// The library's geoprocessing tools.
class FunctionFactory : public virtual Object {
 public:
  // The factory's class ID text (its ProgID); a new value on every call.
  virtual std::string CLSID() = 0;
  virtual std::string Name() = 0;
  virtual std::string Alias() = 0;
  // The function of that name, or nullptr.
  virtual std::shared_ptr<GPFunction> GetFunction(const std::string& name) = 0;
  virtual std::shared_ptr<GPName> GetFunctionName(const std::string& name) = 0;
  // The names of all functions, in the factory's order.
  virtual std::vector<std::shared_ptr<GPName>> GetFunctionNames() = 0;
  // The environment settings the functions use; nullptr for none.
  virtual std::shared_ptr<Object> GetFunctionEnvironments() = 0;
};

}  // namespace platform
