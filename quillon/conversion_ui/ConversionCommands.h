// The eight conversion commands of the shapes submenu. A click, in this order:
// - sets the extension's ShouldContinue False, so that a dialog closed without OK never runs
//   a conversion on the inputs of an earlier one;
// - shows frmLayerFields modally for the command's conversion (application first, then the
//   option);
// - ends silently unless the dialog was confirmed (ShouldContinue True);
// - reads DoAllRecords, NewShapefileLocation, SelectedLayer, SelectedFields and, except for
//   Combine, AnalysisRecordCount, and asks for the progress dialog when the count is above the
//   command's threshold (500, 2000 or 20; Combine always asks);
// - runs the conversion engine with the desktop's progress, remembers the location of the
//   class actually created (RememberCreatedOutput), shows the report modally;
// - sets SelectedFeatureClass and SelectedFields to none and marks the document changed,
//   whatever the report says (success, stop or failure).
//
// A failure ends the click at the failing step; it is reported under "ICommand_OnClick" in the
// command's module, and the steps after it do not happen.
#pragma once

#include <cstdint>
#include <optional>

#include "quillon/conversion/ConversionEngines.h"
#include "quillon/extension/QuillonCommand.h"

namespace quillon {

class ConversionCommand : public QuillonCommand {
 public:
  using Engine = ConversionResult (*)(const ConversionRequest&,
                                      const std::shared_ptr<platform::Application>&,
                                      const ProgressSinkFactory&);

 protected:
  // option: the dialog's ConversionOption; engine: nullptr when not available in this version;
  // threshold: the record count above which the progress dialog is asked for (none: always).
  ConversionCommand(const CommandTexts& texts, std::int32_t option, Engine engine,
                    std::optional<std::int32_t> threshold);

  void Click() override;
  // Runs the engine on the request with the desktop's progress sinks.
  virtual ConversionResult RunEngine(const ConversionRequest& request);

 private:
  std::int32_t option_;
  Engine engine_;
  std::optional<std::int32_t> threshold_;
};

#define QUILLON_CONVERSION_COMMAND(Class)  \
  class Class : public ConversionCommand { \
   public:                                 \
    Class();                               \
  };

QUILLON_CONVERSION_COMMAND(clsConvertLabelpoint)
QUILLON_CONVERSION_COMMAND(clsConvertCentroid)
QUILLON_CONVERSION_COMMAND(clsConvertSphCentroid)
QUILLON_CONVERSION_COMMAND(clsShapesToVertices)
QUILLON_CONVERSION_COMMAND(clsConvertToPolygon)
QUILLON_CONVERSION_COMMAND(clsConvertToPolyline)
QUILLON_CONVERSION_COMMAND(clsConvertSplit)
QUILLON_CONVERSION_COMMAND(clsConvertJoin)

#undef QUILLON_CONVERSION_COMMAND

}  // namespace quillon
