// The work of a batch: every input file (folders walked recursively) and the output each
// one gets in the output folder.
#ifndef METAFILTER_CLI_BATCH_PLAN_H
#define METAFILTER_CLI_BATCH_PLAN_H

#include <string>
#include <vector>

#include "convert_file.h"

namespace mfcli {

struct BatchItem {
    std::string in;
    std::string out;
};

struct BatchPlan {
    std::vector<BatchItem> items;
    std::vector<std::string> missing;  // inputs that are neither a file nor a folder
};

// A file named on the command line is taken whatever it holds; a folder gives the files
// whose extension fits the conversion (.wmf and .emf for a raster output, .png, .bmp and
// .ppm for a metafile output), sorted, with its subfolders mirrored in the output folder.
// A file reached twice is converted once. Outputs are named after the inputs with the
// output's extension; inputs that would share an output keep their whole name
// ("a.wmf.png", "a.emf.png"), and same names from different folders are numbered
// ("a.wmf.png", "a.wmf-2.png").
BatchPlan PlanBatch(const std::vector<std::string>& inputs, const std::string& outputDir, const OutputKind& kind);

}  // namespace mfcli

#endif
