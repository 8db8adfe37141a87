// SPDX-License-Identifier: GPL-2.0-or-later
// The main screen's tools, each reached through one call here.
#include "shell/tools.h"

#include "calculators/stoichiometry.h"
#include "calculators/unit_converter.h"
#include "compounds/compound_dialog.h"
#include "elements/bohr_model.h"
#include "elements/element_card.h"
#include "elements/element_file.h"
#include "viewer/text_viewer.h"

void LoadElementFile() { LoadElements(); }

void OpenElementCard() { ElementCard(); }

void OpenBohrModel(std::uint8_t atomicNumber) { BohrModel(atomicNumber); }

void OpenCompoundDialog() { CompoundDialog(); }

void OpenUnitConverter() { UnitConverterDialog(); }

void OpenStoichiometry() { StoichiometryDialog(); }

void ViewText(std::string_view fileName, std::string_view term) { ViewTextFile(fileName, term); }
