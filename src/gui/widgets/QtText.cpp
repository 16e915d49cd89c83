#include "gui/widgets/QtText.h"

#include "core/app/Messages.h"

namespace odrik::gui {

QString MessageText(int id) { return ToQt(Msg(id)); }

}  // namespace odrik::gui
