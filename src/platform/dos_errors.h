// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS and I/O error codes a file, device or number operation leaves for `IoResult`.
#pragma once

namespace Dos {

enum ErrorCode : int {
    NoError = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidAccessCode = 12,
    InvalidDrive = 15,
    CannotRemoveCurrentDirectory = 16,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    DiskReadError = 100,
    DiskWriteError = 101,
    FileNotAssigned = 102,
    FileNotOpen = 103,
    FileNotOpenForInput = 104,
    FileNotOpenForOutput = 105,
    InvalidNumericFormat = 106,
    DiskWriteProtected = 150,
    UnknownUnit = 151,
    DriveNotReady = 152,
    UnknownCommand = 153,
    CrcError = 154,
    BadRequestLength = 155,
    SeekError = 156,
    UnknownMediaType = 157,
    SectorNotFound = 158,
    PrinterOutOfPaper = 159,
    DeviceWriteFault = 160,
    DeviceReadFault = 161,
    DivisionByZero = 200,
};

}  // namespace Dos
