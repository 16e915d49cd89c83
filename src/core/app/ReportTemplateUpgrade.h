#pragma once
#include "core/app/HomeFolder.h"

namespace odrik {

class Reporter;

// Brings the report templates of an existing home folder up to date with the installed ones. A
// template that is one of the program's own older versions (its text unchanged since a release
// shipped it) is replaced by the installed one, whose texts follow the program's language. A
// template the user changed is left as it is and said once (the names said are kept in Odrik.ini,
// [Report] TemplatesKept), when it still has texts of its own instead of message IDs.
void UpgradeReportTemplates(const HomeFolder& home, Reporter& reporter);

// The 64-bit FNV-1a hash of `bytes`: how an older template is recognised.
unsigned long long TemplateHash(const std::string& bytes);

}  // namespace odrik
