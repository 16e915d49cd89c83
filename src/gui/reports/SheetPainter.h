#pragma once
#include <QString>

#include "core/reports/ReportSheet.h"
#include "core/reports/SheetPages.h"

class QPagedPaintDevice;

namespace odrik::gui {

// Sets `device` (a printer or a PDF writer) to the sheet's paper, orientation and no margins of its
// own (the sheet's margins are part of its pages), then paints every page of the sheet on it.
// False when nothing could be painted (the device could not be opened).
bool PaintSheet(QPagedPaintDevice& device, const ReportSheet& sheet);
// The same with the pages laid out already (on a worker): painting only.
bool PaintPages(QPagedPaintDevice& device, const ReportSheet& sheet, const LaidOutPages& laidOut);

// The sheet as a PDF through the window's own painting, as the print preview shows it.
bool WriteSheetPdf(const ReportSheet& sheet, const QString& path, QString& error);

}  // namespace odrik::gui
