#pragma once
// Page and dialog logic without widgets lives in this library; the widgets in src/gui only draw it.
