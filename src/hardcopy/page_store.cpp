// SPDX-License-Identifier: GPL-2.0-or-later
// The page bitmap store: block addressing over heap and EMS, dots, spans, rows, clear, release.
#include "hardcopy/page_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/drivers.h"
#include "platform/ems.h"

namespace {

PageStore store;

// Keeps a failed EMS call's status; the caller goes on regardless.
void NoteEmsStatus(std::uint8_t status)
{
    if (status != 0) {
        store.PageStoreError = status;
    }
}

// The byte at a linear address of the band, or nullptr when it lies beyond the last block. An
// EMS block is mapped into physical page 0 before every access; there is no cache of the page.
std::uint8_t* ByteAt(std::int64_t linear)
{
    if (linear < 0) {
        return nullptr;
    }
    const std::int64_t block = linear / static_cast<std::int64_t>(PageBlockSize);
    const std::size_t offset = static_cast<std::size_t>(linear % static_cast<std::int64_t>(PageBlockSize));
    if (block <= store.LastHeapBlock) {
        // Mended: a table entry the opener left empty is skipped, not dereferenced.
        if (block < static_cast<std::int64_t>(store.HeapBlocks.size()) && store.HeapBlocks[static_cast<std::size_t>(block)]) {
            return store.HeapBlocks[static_cast<std::size_t>(block)]->data() + offset;
        }
        return nullptr;
    }
    const std::int64_t logicalPage = block - (store.LastHeapBlock + 1);
    if (logicalPage >= store.EmsPages || store.EmsFrame == nullptr) {
        return nullptr;
    }
    NoteEmsStatus(Ems::MapPage(store.EmsHandle, static_cast<std::uint16_t>(logicalPage), 0));
    return store.EmsFrame + offset;
}

std::int64_t LinearAddress(int row, int index)
{
    return static_cast<std::int64_t>(row) * store.BytesPerRow + index;
}

void Combine(std::uint8_t* byte, std::uint8_t mask)
{
    switch (store.WriteMode) {
    case WriteModes::Xor: *byte = static_cast<std::uint8_t>(*byte ^ mask); break;
    case WriteModes::Clear: *byte = static_cast<std::uint8_t>(*byte & ~mask); break;
    default: *byte = static_cast<std::uint8_t>(*byte | mask); break;
    }
}

void CombineDot(int x, int r)
{
    if (std::uint8_t* byte = ByteAt(LinearAddress(r, x / 8))) {
        Combine(byte, static_cast<std::uint8_t>(0x80u >> (x % 8)));
    }
}

// The row tests every dot passes: inside the band and, with clipping, inside the clip rows.
bool RowInside(int absoluteRow)
{
    const PageWindow& window = store.Window;
    if (absoluteRow < window.BandTop || absoluteRow > window.BandBottom) {
        return false;
    }
    return !window.ClipOn || (absoluteRow >= window.ClipY1 && absoluteRow <= window.ClipY2);
}

}  // namespace

PageStore& ThePageStore() { return store; }

void ResetPageStore()
{
    if (!store.RowBuffer.empty()) {
        Drivers::ForgetBuffer(store.RowBuffer.data());
    }
    store = PageStore{};
}

void PageSetWindow(int bandTop, int bandBottom, int width, int height, int clipX1, int clipY1, int clipX2,
                   int clipY2, bool clipOn)
{
    store.Window = PageWindow{bandTop, bandBottom, width, height, clipX1, clipY1, clipX2, clipY2, clipOn};
}

void PageSetPixel(int x, int r)
{
    const PageWindow& window = store.Window;
    if (!RowInside(r + window.BandTop) || x < 0 || x >= window.PageWidth) {
        return;
    }
    if (window.ClipOn && (x < window.ClipX1 || x > window.ClipX2)) {
        return;
    }
    CombineDot(x, r);
}

void PageSpan(int x1, int x2, int r)
{
    const PageWindow& window = store.Window;
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (!RowInside(r + window.BandTop)) {
        return;
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, window.PageWidth - 1);
    if (window.ClipOn) {
        x1 = std::max(x1, window.ClipX1);
        x2 = std::min(x2, window.ClipX2);
    }
    for (int x = x1; x <= x2; ++x) {
        CombineDot(x, r);
    }
}

std::uint8_t PageReadByte(int row, int index)
{
    const std::uint8_t* byte = ByteAt(LinearAddress(row, index));
    return byte != nullptr ? *byte : 0;
}

void PageWriteByte(int row, int index, std::uint8_t value)
{
    if (std::uint8_t* byte = ByteAt(LinearAddress(row, index))) {
        *byte = value;
    }
}

void PageReadRow(int row)
{
    // Mended: a buffer shorter than the row is filled only as far as it reaches.
    const std::size_t count = std::min<std::size_t>(store.BytesPerRow, store.RowBuffer.size());
    for (std::size_t index = 0; index < count; ++index) {
        store.RowBuffer[index] = PageReadByte(row, static_cast<int>(index));
    }
}

void PageClear()
{
    if (store.PageStoreState != 5) {
        store.PageStoreError = PageStoreErrors::ClearNotOpen;
        return;
    }
    for (const auto& block : store.HeapBlocks) {
        if (block) {
            block->fill(0);
        }
    }
    std::fill(store.RowBuffer.begin(), store.RowBuffer.end(), std::uint8_t{0});
    for (std::uint16_t page = 0; page < store.EmsPages; ++page) {
        NoteEmsStatus(Ems::MapPage(store.EmsHandle, page, 0));
        if (store.EmsFrame != nullptr) {
            std::memset(store.EmsFrame, 0, PageBlockSize);
        }
    }
}

void PageRelease()
{
    if (store.PageStoreState == 0) {
        store.PageStoreError = PageStoreErrors::ReleaseClosed;
        return;
    }
    if (store.EmsPages > 0) {
        NoteEmsStatus(Ems::Release(store.EmsHandle));
    }
    if (store.PageStoreState == 2 || store.PageStoreState == 5) {
        store.HeapBlocks.clear();
    }
    if (!store.RowBuffer.empty()) {
        Drivers::ForgetBuffer(store.RowBuffer.data());
    }
    store.RowBuffer = {};
    // The reset values. By design the status of a failed EMS release goes with them: the
    // store is closed either way and nobody is left to ask.
    store.PageStoreState = 0;
    store.LastHeapBlock = -1;
    store.EmsPages = 0;
    store.WriteMode = 0;
    store.PageStoreError = PageStoreErrors::None;
}
