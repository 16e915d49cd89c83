#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "core/app/Messages.h"
#include "core/app/PseudoLanguage.h"
#include "core/app/TextIds.h"

namespace odrik::cli {
namespace {

const char* const kUsage = "pseudo-language FILE";

// Translators and testers write the pseudo-language from the very table this program carries, so it
// never lags behind the texts.
int RunPseudoLanguage(CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 1, kUsage)) return kExitUsage;
    if (!WritePseudoCatalogue(args.words[0])) {
        context.reporter().ShowMessage(MsgWith(text::kCouldNotWrite, {args.words[0]}));
        return kExitFailed;
    }
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"pseudo-language", [] { return HelpEntry(std::string(kUsage) + "       ", msg::kHelpPseudoLanguage); },
     RunPseudoLanguage});

}  // namespace
}  // namespace odrik::cli
