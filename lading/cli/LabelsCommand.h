// Lading [--data-folder DIR] --print-labels LANO --style 0|1|2 --quantity N [--skip K] --pdf FILE
//
// The pallet labels of a bill as a PDF file, without a window: the stored label choices of the
// data folder, the sheet style, the quantity and the positions to skip on the first sheet given
// here, worked out and filled as the labels window does ("Calculate Qty for You", then print).
#pragma once

namespace cli {

// Whether the command line asks for the labels.
bool wantsLabels(int argc, char** argv);
// Runs it: 0 when the file was written, 1 when the work failed, 2 for a command line it cannot read.
int runPrintLabels(int argc, char** argv);

} // namespace cli
