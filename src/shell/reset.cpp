// SPDX-License-Identifier: GPL-2.0-or-later
// Every owner's state back to its start values, so one process can run the program many times.
#include "shell/reset.h"

#include "calculators/unit_converter.h"
#include "calculators/unit_tables.h"
#include "compounds/compound_dialog.h"
#include "compounds/compound_list.h"
#include "compounds/molar_mass.h"
#include "elements/element_card.h"
#include "elements/element_record.h"
#include "hardcopy/rasteriser.h"
#include "ui/dialog.h"
#include "ui/menu_state.h"
#include "ui/shell_state.h"
#include "ui/status_line.h"
#include "viewer/text_viewer.h"

void ResetProgramState()
{
    ResetShellState();
    ResetMenuState();
    ResetDialogState();
    ResetElementTable();
    LastIoError() = 0;
    Viewer::ResetViewer();
    ResetHardcopy();
    ResetCardState();
    ResetCompoundDialog();
    ResetCompoundList();
    ResetMassLines();
    ResetUnitConverterState();
    ResetCalculatorTables();
}
