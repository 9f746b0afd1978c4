/*
 * Forks a child that plays the bytes into libvterm and writes the screen it ends up with down a
 * pipe as plain text. The parent collects that text under one deadline, kills a late child, reaps
 * it in every case, and parses the text only after a clean exit. The child's line format and the
 * parent's parser must therefore change together: `rows` lines of text, then one line with the
 * cursor.
 */
#include "support/vterm_reference.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sstream>

#include "console/cp437.h"

namespace zl::test {

namespace {

// In the child: the rows, one a line, then the cursor as "row col visible".
std::string render(std::string_view bytes, int rows, int cols) {
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  // The callback converts to a plain C function pointer and so cannot capture, hence the static.
  // Each call runs in a newly forked child, so a cursor hidden by one rendering does not carry
  // over to the next.
  static bool visible = true;
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* val, void*) {
    if (prop == VTERM_PROP_CURSORVISIBLE) visible = val->boolean;
    return 1;
  };
  vterm_screen_set_callbacks(screen, &callbacks, nullptr);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::string out;
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int c = 0; c < cols; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      // The second half of a wide character (libvterm gives -1 or nothing).
      if (cell.chars[0] == 0xFFFFFFFF || (cell.chars[0] == 0 && cell.width == 0)) continue;
      // A cell without a character becomes a space, so that what follows on the row keeps its
      // column.
      row += cell.chars[0] ? encodeUtf8(cell.chars[0]) : std::string(" ");
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    // A blank row still gives its newline: the parent counts lines to find the cursor line.
    out += row + "\n";
  }
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  out += std::to_string(pos.row + 1) + " " + std::to_string(pos.col + 1) + " " +
         (visible ? "1" : "0") + "\n";
  vterm_free(vt);
  return out;
}

// Reads what the child writes until it closes its end; false when `limit`
// passed first (or the pipe cannot be waited on).
bool readUntilClosed(int fd, std::chrono::milliseconds limit, std::string& text) {
  // Fixed once, so that interrupted polls and output in many pieces share one limit instead of
  // restarting it.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buf[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the loop like end of file does; the child's exit status and the row count
    // then decide the outcome.
    if (n <= 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

VtermRendering renderWithVterm(std::string_view bytes, int rows, int cols,
                               std::chrono::milliseconds limit) {
  VtermRendering result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    result.failure = "no pipe for libvterm's child";
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    result.failure = "libvterm's child could not be started";
    return result;
  }
  if (pid == 0) {
    close(pipeFds[0]);
    std::string out = render(bytes, rows, cols);
    // A pipe may take only part of the text, so the rest is offered again until all of it is
    // written.
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = write(pipeFds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    // _exit, not exit: the child is a copy of the test program and must not run its exit handlers
    // or flush its inherited stdio buffers.
    _exit(0);
  }
  // While the parent holds a write end, read never reports end of file, and each rendering would
  // last until the limit.
  close(pipeFds[1]);
  std::string text;
  // Reading comes before waitpid: a child blocked on a full pipe could not exit.
  bool finished = readUntilClosed(pipeFds[0], limit, text);
  close(pipeFds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the status, which would otherwise report our own SIGKILL as a crash of libvterm.
  if (!finished) {
    result.failure = "libvterm did not finish within " + std::to_string(limit.count()) +
                     " ms on the bytes (killed)";
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.failure =
        WIFSIGNALED(status)
            ? "libvterm died on the bytes (signal " + std::to_string(WTERMSIG(status)) + ")"
            : "libvterm's child failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
    return result;
  }
  std::istringstream in(text);
  std::string line;
  // The row count is tested before getline, so the cursor line stays in the stream. With two rows,
  // "ab\n\n1 3 1\n" gives the rows "ab" and "" and a visible cursor at row 1, column 3.
  for (int r = 0; r < rows && std::getline(in, line); ++r) result.rows.push_back(line);
  int visible = 1;
  in >> result.cursorRow >> result.cursorCol >> visible;
  result.cursorVisible = visible != 0;
  result.rendered = static_cast<int>(result.rows.size()) == rows;
  if (!result.rendered) result.failure = "libvterm's child gave fewer rows than asked for";
  return result;
}

}  // namespace zl::test
