#include "support/vterm_reference.h"

#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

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
      row += cell.chars[0] ? encodeUtf8(cell.chars[0]) : std::string(" ");
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  out += std::to_string(pos.row + 1) + " " + std::to_string(pos.col + 1) + " " +
         (visible ? "1" : "0") + "\n";
  vterm_free(vt);
  return out;
}

}  // namespace

VtermRendering renderWithVterm(std::string_view bytes, int rows, int cols) {
  VtermRendering result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    close(pipeFds[0]);
    std::string out = render(bytes, rows, cols);
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = write(pipeFds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  std::istringstream in(text);
  std::string line;
  for (int r = 0; r < rows && std::getline(in, line); ++r) result.rows.push_back(line);
  int visible = 1;
  in >> result.cursorRow >> result.cursorCol >> visible;
  result.cursorVisible = visible != 0;
  result.rendered = static_cast<int>(result.rows.size()) == rows;
  return result;
}

}  // namespace zl::test
