#pragma once
#include <memory>

#include "cli/CliCommand.h"

namespace odrik::vm {
class ScorecardModel;
}

namespace odrik::cli {

// The scorecard of the filters of `args` (--from, --to, --by, --vehicle, --driver, --device; every
// trip when no date is given), searched as the page searches. On a usage error `page` stays empty
// (the reason on stderr); after a database error it holds what was read. The exit status.
int SearchScorecard(CliContext& context, CliArgs& args, const char* usage, std::unique_ptr<vm::ScorecardModel>& page);

}  // namespace odrik::cli
