// SPDX-License-Identifier: GPL-2.0-or-later
// The printer driver interface: opens, rows, pen moves and the other commands of both drivers.
#include "hardcopy/driver_interface.h"

#include <algorithm>

#include "hardcopy/page_store.h"

namespace {

DriverInterface driverInterface;

// A command goes out only while the vector kept from the driver's last open is non-zero.
void IssueRaster()
{
    if (driverInterface.RasterVector != nullptr) {
        Drivers::Intr(driverInterface.RasterInterrupt, driverInterface.Request);
    }
}

void IssueVector()
{
    if (driverInterface.VectorVector != nullptr) {
        Drivers::Intr(driverInterface.VectorInterrupt, driverInterface.Request);
    }
}

}  // namespace

DriverInterface& TheDriverInterface() { return driverInterface; }

void ResetDriverInterface() { driverInterface = DriverInterface{}; }

std::int16_t RasterOpenDriver(std::uint16_t p1, std::uint16_t p2, std::uint16_t p3)
{
    driverInterface.RasterVector = Drivers::GetIntVec(driverInterface.RasterInterrupt);
    if (driverInterface.RasterVector == nullptr) {
        return NoDriver;
    }
    DriverRequest& request = driverInterface.Request;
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
    // 1. The row into the buffer. 2. Its length without trailing blank bytes.
    PageReadRow(row);
    PageStore& store = ThePageStore();
    DriverRequest& request = driverInterface.Request;
    request.AX = RowLength();
    // 3. The buffer's far address and the sequence number. The driver takes the bytes during
    // the call; the next row overwrites them.
    const Drivers::FarAddress address = Drivers::RegisterBuffer(store.RowBuffer.data(), store.RowBuffer.size());
    request.BX = address.offset;
    request.CX = address.segment;
    request.DX = sequence;
    IssueRaster();
}

void RasterEndPage()
{
    driverInterface.Request.AX = RasterCommand::EndPage;
    IssueRaster();
}

void RasterAbort()
{
    driverInterface.Request.AX = RasterCommand::Abort;
    IssueRaster();
}

std::int16_t VectorOpenDriver(std::uint16_t p1, std::uint16_t, std::uint16_t)
{
    driverInterface.VectorVector = Drivers::GetIntVec(driverInterface.VectorInterrupt);
    if (driverInterface.VectorVector == nullptr) {
        return NoDriver;
    }
    DriverRequest& request = driverInterface.Request;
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
    driverInterface.Request.AX = VectorCommand::Close;
    IssueVector();
}

void VectorMove(std::uint16_t x, std::uint16_t y)
{
    DriverRequest& request = driverInterface.Request;
    request.AX = VectorCommand::Move;
    request.BX = x;
    request.CX = y;
    IssueVector();
}

void VectorDraw(std::uint16_t x, std::uint16_t y)
{
    DriverRequest& request = driverInterface.Request;
    request.AX = VectorCommand::Draw;
    request.BX = x;
    request.CX = y;
    IssueVector();
}

void VectorSelectPen(std::uint16_t pen)
{
    DriverRequest& request = driverInterface.Request;
    request.AX = VectorCommand::SelectPen;
    request.BX = pen;
    IssueVector();
}
