#include "console/terminal_backend.h"

#include "console/cp437.h"
#include "console/graphics_render.h"

namespace zl {

namespace {

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour -> ANSI colour number
constexpr std::uint8_t kBlankAttr = 0x07;           // grey on black
constexpr std::uint32_t kAllRows = (1u << ScreenModel::kRows) - 1;

// The SGR state that shows a PC attribute.
struct Pen {
  int fg = 0;  // 30-37 or 90-97
  int bg = 0;  // 40-47
  bool bold = false;
  bool blink = false;
};

Pen penFor(std::uint8_t attr, TerminalKind kind) {
  int fg = attrForeground(attr);
  Pen p;
  p.bg = 40 + kAnsi[attrBackground(attr)];
  p.blink = attrBlink(attr);
  if (kind == TerminalKind::LinuxConsole) {
    p.fg = 30 + kAnsi[fg & 7];
    p.bold = fg >= 8;
  } else {
    p.fg = (fg >= 8 ? 90 : 30) + kAnsi[fg & 7];
  }
  return p;
}

}  // namespace

TerminalKind terminalKindFor(std::string_view term) {
  return term.starts_with("linux") ? TerminalKind::LinuxConsole : TerminalKind::Xterm;
}

TerminalBackend::TerminalBackend(ScreenModel& screen, const Clock& clock, TerminalKind kind,
                                 Writer write, Flusher flush)
    : screen_(screen),
      clock_(clock),
      kind_(kind),
      write_(std::move(write)),
      flush_(std::move(flush)) {}

void TerminalBackend::resize(TerminalSize size) {
  size_ = size;
  fullRedraw_ = true;
  sizeMessageShown_ = false;
  if (sixel_) write_(kSixelGeometryQuery);  // what it shows may follow the window
}

void TerminalBackend::redrawAll() {
  fullRedraw_ = true;
  sizeMessageShown_ = false;
  curRow_ = 0;
  pen_.reset();
  cursorShown_.reset();
}

void TerminalBackend::bell() {
  if (flush_ && !flush_())
    bellWaiting_ = true;
  else
    write_("\a");
}

void TerminalBackend::refresh(bool force) {
  // Unforced refreshes come with every key check, in a flood once per
  // received character: they go by the time of the last poll.
  Duration now = force ? clock_.monotonic() : clock_.atLastPoll();
  if (!force && lastDraw_ && now - *lastDraw_ < kMinInterval) return;
  if (flush_ && !flush_()) return;
  if (bellWaiting_) {
    bellWaiting_ = false;
    write_("\a");
  }
  const Graphics& g = screen_.graphics();
  bool graphics = g.mode() != ScreenMode::Text;
  if (graphics != drawnGraphics_) {
    fullRedraw_ = true;
    drawnGraphics_ = graphics;
  }
  bool tooSmall = size_.cols < ScreenModel::kMaxCols || size_.rows < ScreenModel::kRows;
  bool changed = screen_.version() != drawnVersion_ || (graphics && g.version() != drawnPixels_);
  if (tooSmall ? sizeMessageShown_ : !fullRedraw_ && !changed) return;

  out_.clear();
  if (tooSmall)
    drawSizeMessage();
  else if (graphics)
    renderGraphicsMode();
  else
    drawText();
  drawnVersion_ = screen_.version();
  drawnPixels_ = g.version();
  lastDraw_ = now;
  if (!out_.empty()) write_(out_);
}

void TerminalBackend::drawText() {
  std::uint32_t dirty = screen_.takeDirtyRows();
  int width = screen_.width();
  if (width != drawnWidth_) fullRedraw_ = true;
  if (fullRedraw_) {
    clearTerminal();
    dirty = kAllRows;
    drawnWidth_ = width;
    fullRedraw_ = false;
  }
  // Looking back, every row may have moved; the cells that differ go out.
  if (screen_.viewOffset() > 0) dirty = kAllRows;
  int left = width < ScreenModel::kMaxCols ? (ScreenModel::kMaxCols - width) / 2 : 0;
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    if (!(dirty & (1u << (r - 1)))) continue;
    Cell* shownRow = &shown_[(r - 1) * ScreenModel::kMaxCols];
    for (int c = 1; c <= width; ++c) {
      const Cell& cell = screen_.shown(r, c);
      Cell& shown = shownRow[c - 1];
      if (isRightHalf(cell)) {  // the terminal drew it with its left half
        shown = cell;
        continue;
      }
      bool wide = c < width && isRightHalf(screen_.shown(r, c + 1));
      if (cell == shown && (!wide || isRightHalf(shownRow[c]))) continue;
      putCell(r, left + c, cell, wide);
      shown = cell;
    }
  }
  placeCursor(left);
}

// Graphics modes: the picture of the pixels instead of the cells, after a
// full redraw whole, else what changed (console/graphics_view.h).
void TerminalBackend::renderGraphicsMode() {
  screen_.takeDirtyRows();
  const Graphics& g = screen_.graphics();
  if (!fullRedraw_ && g.version() == drawnPixels_) return;
  if (fullRedraw_) {
    clearTerminal();
    graphicsView_.forget();
  }
  fullRedraw_ = false;
  if (cursorShown_ != false) out_ += "\x1b[?25l";
  cursorShown_ = false;
  graphicsView_.update(g, graphicsTarget(), out_);
  pen_.reset();
  curRow_ = 0;
}

GraphicsTarget TerminalBackend::graphicsTarget() const {
  GraphicsTarget target;
  target.termCols = size_.cols;
  target.termRows = size_.rows;
  target.cellPixelWidth = size_.pixelWidth > 0 ? size_.pixelWidth / size_.cols : 0;
  target.cellPixelHeight = size_.pixelHeight > 0 ? size_.pixelHeight / size_.rows : 0;
  target.sixel = sixel_;
  if (imageLimit_) {
    target.maxImageWidth = imageLimit_->width;
    target.maxImageHeight = imageLimit_->height;
  }
  return target;
}

void TerminalBackend::takeReply(std::string_view reply) {
  if (std::optional<ImageSize> limit = sixelGeometry(reply)) {
    if (limit == imageLimit_) return;
    imageLimit_ = limit;
    if (sixel_) fullRedraw_ = true;
  } else if (!sixel_ && detectSixel(reply)) {
    sixel_ = true;
    fullRedraw_ = true;
    write_(kSixelGeometryQuery);
  }
}

void TerminalBackend::drawSizeMessage() {
  screen_.takeDirtyRows();
  sizeMessageShown_ = true;
  out_ += "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
  out_ += "ZEPH-LINK needs a terminal of at least 80 x 25 (now " + std::to_string(size_.cols) +
          " x " + std::to_string(size_.rows) + ")";
  pen_.reset();
  curRow_ = 0;
  cursorShown_ = false;
}

// Clears the whole terminal to black; shown_ then holds blanks.
void TerminalBackend::clearTerminal() {
  setPen(kBlankAttr);
  out_ += "\x1b[2J";
  shown_.fill(Cell{' ', kBlankAttr});
  curRow_ = 0;
}

void TerminalBackend::putCell(int row, int termCol, Cell cell, bool wide) {
  moveTo(row, termCol);
  setPen(cell.attr);
  if (cell.unicode != 0) {
    // A character outside CP437, as itself. The terminal's idea of its
    // width may differ from ours: the next cell is placed afresh.
    out_ += encodeUtf8(cell.unicode);
    curRow_ = 0;
    return;
  }
  out_ += cp437Utf8(cell.ch);
  int last = termCol + (wide ? 1 : 0);
  if (last >= size_.cols)
    curRow_ = 0;  // at the right margin the terminal's cursor is in doubt
  else
    curCol_ = last + 1;
}

void TerminalBackend::moveTo(int row, int col) {
  if (row == curRow_ && col == curCol_) return;
  out_ += "\x1b[";
  if (row != 1 || col != 1) out_ += std::to_string(row);
  if (col != 1) out_ += ';' + std::to_string(col);
  out_ += 'H';
  curRow_ = row;
  curCol_ = col;
}

void TerminalBackend::setPen(std::uint8_t attr) {
  if (pen_ == attr) return;
  Pen want = penFor(attr, kind_);
  Pen have;  // all off: the state after SGR 0
  std::string codes;
  auto add = [&codes](int code) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(code);
  };
  if (pen_) have = penFor(*pen_, kind_);
  if (!pen_ || (have.bold && !want.bold) || (have.blink && !want.blink)) {
    add(0);
    have = Pen{};
  }
  if (want.bold && !have.bold) add(1);
  if (want.blink && !have.blink) add(5);
  if (want.fg != have.fg) add(want.fg);
  if (want.bg != have.bg) add(want.bg);
  out_ += "\x1b[" + codes + 'm';
  pen_ = attr;
}

void TerminalBackend::placeCursor(int left) {
  bool visible = screen_.cursorVisible() && screen_.viewOffset() == 0;
  if (visible) moveTo(screen_.cursorRow(), left + screen_.cursorCol());
  if (cursorShown_ != visible) {
    out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = visible;
  }
}

}  // namespace zl
