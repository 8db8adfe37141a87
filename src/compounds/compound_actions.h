// SPDX-License-Identifier: GPL-2.0-or-later
// The eight actions of the compound dialog, each run by its button or its key.
#pragma once

void SearchCompound();
void PrintCompound();
void EditCompound();
void NewCompound();
void DeleteShownCompound();
void PreviousCompound();
void NextCompound();
void CloseCompoundDialog();

/// The light grey bars over the number, the formula and name, and the breakdown.
void ClearRecordFields();
