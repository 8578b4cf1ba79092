// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's dispatch: each control event, by control array and
// index, runs one named operation of the controller that owns it.
class frmVLM;

enum class VlmEvent {
    CmdClick,
    ChkClick,
    CboClick,
    DirChange,
    DirClick,
    DrvChange,
    TxtDblClick,
    LstDblClick,
    PicClick,
};

struct DispatchRow
{
    VlmEvent event;
    int index;             // -1: any index of the array
    const char* operation; // what the row runs, for readers and tests
    void (*action)(frmVLM& form, int index);
};

// Runs the row of an event and index; an event without a row does nothing.
void Dispatch(frmVLM& form, VlmEvent event, int index);

// The row that an event and index run, or nullptr.
const DispatchRow* FindDispatchRow(VlmEvent event, int index);
