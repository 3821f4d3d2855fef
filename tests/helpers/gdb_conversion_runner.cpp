// Shapes to Vertices into a file geodatabase as its own process, for tests that kill it before it
// ends or limit the size of the files it writes: converts every record of the feature class
// <input> of the file geodatabase <gdb> into the new class <output> of the same geodatabase,
// without Qt (progress to the status bar), carrying no fields, and prints the report.
// Exit status: 0 when the report says the run succeeded, 1 otherwise, 2 on wrong arguments.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/progress/StatusBarProgress.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <gdb> <input class> <output class>\n", argv[0]);
    return 2;
  }
  try {
    auto application = std::make_shared<platform::Application>();
    auto input = platform::OpenFeatureClassFromPath(
        argv[1], platform::WorkspaceType::FileGeodatabase, argv[2]);
    quillon::ConversionRequest request;
    request.Layer = std::make_shared<platform::FeatureLayer>(input, argv[2]);
    request.OutputPath = std::string(argv[1]) + "/" + argv[3];
    request.DirectoryType = "File Geodatabase";
    const quillon::ConversionResult result = quillon::ConvertToVertices(
        request, application, quillon::StatusBarProgress::Factory(application));
    std::fwrite(result.Report.data(), 1, result.Report.size(), stdout);
    return result.Report.find("Successful") != std::string::npos ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
