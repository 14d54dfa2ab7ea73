// The process's real standard streams, one implementation per operating
// system.
#pragma once

namespace ad {

// Runs the dialogue on standard input, output and error and returns the
// process's exit status.
int run_on_standard_streams();

}  // namespace ad
