// SPDX-License-Identifier: GPL-2.0-or-later
// The printer driver interface: opens, rows, pen moves and the other commands of both drivers.
#include "hardcopy/driver_interface.h"

#include <algorithm>

#include "hardcopy/page_store.h"
#include "platform/session.h"

namespace {

// A command goes out only while the vector kept from the driver's last open is non-zero.
void IssueRaster()
{
    if (TheDriverInterface().RasterVector != nullptr) {
        Drivers::Intr(TheDriverInterface().RasterInterrupt, TheDriverInterface().Request);
    }
}

void IssueVector()
{
    if (TheDriverInterface().VectorVector != nullptr) {
        Drivers::Intr(TheDriverInterface().VectorInterrupt, TheDriverInterface().Request);
    }
}

// A command with a point: AX the command, BX and CX the coordinates.
void VectorPoint(std::uint16_t command, std::uint16_t x, std::uint16_t y)
{
    DriverRequest& request = TheDriverInterface().Request;
    request.AX = command;
    request.BX = x;
    request.CX = y;
    IssueVector();
}

}  // namespace

DriverInterface& TheDriverInterface() { return Platform::CurrentSession().Get<DriverInterface>(); }

std::int16_t RasterOpenDriver(std::uint16_t p1, std::uint16_t p2, std::uint16_t p3)
{
    TheDriverInterface().RasterVector = Drivers::GetIntVec(TheDriverInterface().RasterInterrupt);
    if (TheDriverInterface().RasterVector == nullptr) {
        return NoDriver;
    }
    DriverRequest& request = TheDriverInterface().Request;
    request.AX = RasterCommand::Open;
    request.BX = p1;
    request.CX = p2;
    request.DX = p3;
    IssueRaster();
    return request.AX == 1 ? DriverAccepted : DriverRefused;
}

std::uint16_t RowLength()
{
    const PageStore& store = ThePageStore();
    const std::size_t count = std::min<std::size_t>(store.BytesPerRow, store.RowBuffer.size());
    for (std::size_t length = count; length > 0; --length) {
        if (store.RowBuffer[length - 1] != 0) {
            return static_cast<std::uint16_t>(length);
        }
    }
    return 0;
}

void RasterSendRow(int row, std::uint16_t sequence)
{
    // The row into the buffer, then its length without trailing blank bytes.
    PageReadRow(row);
    PageStore& store = ThePageStore();
    DriverRequest& request = TheDriverInterface().Request;
    request.AX = RowLength();
    // The buffer's far address and the sequence number. The driver takes the bytes during
    // the call; the next row overwrites them.
    const Drivers::FarAddress address = Drivers::RegisterBuffer(store.RowBuffer.data(), store.RowBuffer.size());
    request.BX = address.offset;
    request.CX = address.segment;
    request.DX = sequence;
    IssueRaster();
}

void RasterEndPage()
{
    TheDriverInterface().Request.AX = RasterCommand::EndPage;
    IssueRaster();
}

void RasterAbort()
{
    TheDriverInterface().Request.AX = RasterCommand::Abort;
    IssueRaster();
}

std::int16_t VectorOpenDriver(std::uint16_t p1, std::uint16_t, std::uint16_t)
{
    TheDriverInterface().VectorVector = Drivers::GetIntVec(TheDriverInterface().VectorInterrupt);
    if (TheDriverInterface().VectorVector == nullptr) {
        return NoDriver;
    }
    DriverRequest& request = TheDriverInterface().Request;
    request.AX = VectorCommand::Open;
    request.BX = p1;
    IssueVector();
    if (request.AX != 0) {
        return DriverRefused;
    }
    request.AX = VectorCommand::AfterOpen;
    IssueVector();
    VectorSelectPen(1);
    return DriverAccepted;
}

void VectorClose()
{
    TheDriverInterface().Request.AX = VectorCommand::Close;
    IssueVector();
}

void VectorMove(std::uint16_t x, std::uint16_t y) { VectorPoint(VectorCommand::Move, x, y); }

void VectorDraw(std::uint16_t x, std::uint16_t y) { VectorPoint(VectorCommand::Draw, x, y); }

void VectorSelectPen(std::uint16_t pen)
{
    DriverRequest& request = TheDriverInterface().Request;
    request.AX = VectorCommand::SelectPen;
    request.BX = pen;
    IssueVector();
}
