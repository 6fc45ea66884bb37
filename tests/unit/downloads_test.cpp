#include "core/downloads.hpp"
#include "core/textos.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using core::escolher_destino;

const std::string D = "/home/u/Baixados";
// The name of a file that came without a usable one, in the downloads folder.
const std::string A = D + "/" + std::string(core::textos::arquivo_sem_nome);

// n counts copies of s, not bytes: repeat("ç", 150) is 300 bytes long in UTF-8.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Stands in for the file system with a set of full paths, compared as plain text.
struct Disk {
  std::set<std::string> files;
  // The returned function keeps a pointer to this Disk and looks into the set at each call. The
  // Disk must therefore outlive it, and files added later are seen.
  core::ExistsQuery query() const {
    return [this](const std::string& p) { return files.contains(p); };
  }
};

struct DestinoCase {
  const char* what;
  std::string proposed;
  // std::nullopt stands for a system that names no downloads folder; the folder of the proposed
  // path is then used.
  std::optional<std::string> downloads_dir;
  std::vector<std::string> on_disk;
  std::string expected;
};

class EscolherDestino : public testing::TestWithParam<DestinoCase> {};

TEST_P(EscolherDestino, PicksTheFirstFreeName) {
  const DestinoCase& c = GetParam();
  // The inner braces build the set from the row's list, the outer ones the Disk around it.
  Disk disk{{c.on_disk.begin(), c.on_disk.end()}};
  EXPECT_EQ(escolher_destino(c.proposed, c.downloads_dir, disk.query()), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EscolherDestino,
    testing::Values(
        // The engine's folder never matters while the system names a downloads folder.
        DestinoCase{"free name, other folder", "/tmp/outra/relatorio.pdf", D, {}, D + "/relatorio.pdf"},
        DestinoCase{"taken once", "/tmp/relatorio.pdf", D, {D + "/relatorio.pdf"}, D + "/relatorio (2).pdf"},
        DestinoCase{"taken twice", "/tmp/relatorio.pdf", D, {D + "/relatorio.pdf", D + "/relatorio (2).pdf"},
                    D + "/relatorio (3).pdf"},
        DestinoCase{"a gap is filled", "/tmp/relatorio.pdf", D, {D + "/relatorio.pdf", D + "/relatorio (3).pdf"},
                    D + "/relatorio (2).pdf"},
        DestinoCase{"same name elsewhere is no clash", "/tmp/relatorio.pdf", D, {"/tmp/relatorio.pdf"},
                    D + "/relatorio.pdf"},
        DestinoCase{"no extension", "/tmp/dados", D, {D + "/dados"}, D + "/dados (2)"},
        // A leading dot would hide the file (and other programs read such files at their start).
        DestinoCase{"leading dot", "/tmp/.gitconfig", D, {}, D + "/gitconfig"},
        DestinoCase{"leading dot, taken", "/tmp/.config", D, {D + "/config"}, D + "/config (2)"},
        DestinoCase{"only the last extension moves", "/tmp/copia.tar.gz", D, {D + "/copia.tar.gz"},
                    D + "/copia.tar (2).gz"},
        DestinoCase{"trailing dot", "/tmp/nota.", D, {D + "/nota."}, D + "/nota (2)."},
        DestinoCase{"leading dot and another", "/tmp/.bash.rc", D, {D + "/bash.rc"}, D + "/bash (2).rc"},
        DestinoCase{"only dots", "/tmp/...", D, {}, D + "/arquivo"},
        DestinoCase{"a name that lies about its extension", "/tmp/recibo\u202Egnp.jar", D, {D + "/recibo_gnp.jar"},
                    D + "/recibo_gnp (2).jar"},
        // Names that cannot be used as they are.
        DestinoCase{"blank name", "/tmp/   ", D, {}, A},
        DestinoCase{"blank name, default name taken", "/tmp/   ", D, {A}, A + " (2)"},
        DestinoCase{"Unicode white space only", "/tmp/\u00A0\u3000\t", D, {}, A},
        DestinoCase{"empty name", "/tmp/", D, {}, A},
        DestinoCase{"root", "/", D, {}, A},
        DestinoCase{"ends in ..", "/tmp/..", D, {}, A},
        DestinoCase{"ends in .", "/tmp/.", D, {}, A},
        DestinoCase{"not UTF-8", "/tmp/rel\xFF\xFEorio.pdf", D, {}, A},
        DestinoCase{"overlong UTF-8", "/tmp/\xC0\xAF.pdf", D, {}, A},
        DestinoCase{"path parts never leave the folder", "/tmp/../../etc/passwd", D, {}, D + "/passwd"},
        // Spaces around other characters are part of the name.
        DestinoCase{"spaces kept", "/tmp/ a b .pdf ", D, {}, D + "/ a b .pdf "},
        DestinoCase{"spaces kept when numbered", "/tmp/ a b .pdf ", D, {D + "/ a b .pdf "}, D + "/ a b  (2).pdf "},
        DestinoCase{"UTF-8 name", "/tmp/relatório final.pdf", D, {D + "/relatório final.pdf"},
                    D + "/relatório final (2).pdf"},
        DestinoCase{"downloads folder with a trailing slash", "/tmp/a.txt", D + "/", {}, D + "/a.txt"},
        // No downloads folder: the proposed folder, or none.
        DestinoCase{"no downloads folder", "/home/u/relatorio.pdf", std::nullopt, {}, "/home/u/relatorio.pdf"},
        DestinoCase{"no downloads folder, taken", "/home/u/relatorio.pdf", std::nullopt, {"/home/u/relatorio.pdf"},
                    "/home/u/relatorio (2).pdf"},
        DestinoCase{"no downloads folder, right under the root", "/relatorio.pdf", std::nullopt, {}, "/relatorio.pdf"},
        DestinoCase{"no downloads folder, root", "/", std::nullopt, {}, "/" + std::string(core::textos::arquivo_sem_nome)},
        DestinoCase{"no folder at all", "relatorio.pdf", std::nullopt, {}, "relatorio.pdf"},
        DestinoCase{"no folder at all, taken", "relatorio.pdf", std::nullopt, {"relatorio.pdf"}, "relatorio (2).pdf"},
        // File names stay within 255 bytes: the stem gives way, at a character boundary.
        DestinoCase{"a long name loses the end of its stem", "/tmp/" + std::string(300, 'n') + ".pdf", D, {},
                    D + "/" + std::string(251, 'n') + ".pdf"},
        DestinoCase{"a long name numbered", "/tmp/" + std::string(300, 'n') + ".pdf", D,
                    {D + "/" + std::string(251, 'n') + ".pdf"}, D + "/" + std::string(247, 'n') + " (2).pdf"},
        DestinoCase{"a long name is cut between characters", "/tmp/" + repeat("ç", 150) + ".pdf", D, {},
                    D + "/" + repeat("ç", 125) + ".pdf"},
        DestinoCase{"an extension too long for a stem is cut with it", "/tmp/a." + std::string(300, 'x'), D, {},
                    D + "/a." + std::string(253, 'x')},
        DestinoCase{"a stem cut down to white space", "/tmp/" + std::string(260, ' ') + "x.pdf", D, {},
                    A + ".pdf"},
        DestinoCase{"an extension that leaves no room for the default name is cut with the stem",
                    "/tmp/" + std::string(20, ' ') + "." + std::string(248, 'x'), D, {},
                    D + "/" + std::string(20, ' ') + "." + std::string(234, 'x')}));

// ---- One cleaning for every name ------------------------------------------------------------

TEST(LimparNome, HiddenLyingAndControlNamesAreCleanedOrdinaryOnesKept) {
  const struct {
    const char* what;
    std::string name;
    std::string expected;
  } cases[] = {
      {"ordinary", "relatorio.pdf", "relatorio.pdf"},
      {"accents and spaces", " relatório final (2).pdf ", " relatório final (2).pdf "},
      {"a dot inside", "copia.tar.gz", "copia.tar.gz"},
      {"a trailing dot", "nota.", "nota."},
      {"a dot after the first character", "a.gitconfig", "a.gitconfig"},
      {"letters of other scripts", "отчёт 報告 تقرير.pdf", "отчёт 報告 تقرير.pdf"},
      {"joiners of scripts and emoji", "می\u200Cخواهم \U0001F468\u200D\U0001F469.txt", "می\u200Cخواهم \U0001F468\u200D\U0001F469.txt"},
      {"one leading dot", ".gitconfig", "gitconfig"},
      {"several leading dots", "..npmrc", "npmrc"},
      {"a dot after a cleaned character stays", "\n.xsessionrc", "_.xsessionrc"},
      {"right-to-left override", "recibo\u202Egnp.jar", "recibo_gnp.jar"},
      {"isolates and marks", "a\u2066b\u2069c\u200Fd\u061Ce.pdf", "a_b_c_d_e.pdf"},
      {"zero-width and byte-order mark", "a\u200Bb\uFEFFc.pdf", "a_b_c.pdf"},
      {"newline, escape and bell", "a\nb\x1B[31mc\x07.txt", "a_b_[31mc_.txt"},
      {"NUL and DEL", std::string("a\0b\x7F", 4) + ".txt", "a_b_.txt"},
      {"C1 control", "a\u0085b\u009Bc.txt", "a_b_c.txt"},
      {"only dots", "...", ""},
      {"not UTF-8 is left to the caller", "a\xFF.txt", "a\xFF.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::limpar_nome(c.name), c.expected) << c.what;
}

TEST(PastaDeDownloads, TheDesktopsFolderElseDownloadsInTheHomeFolderNeverTheHomeFolderItself) {
  const struct {
    const char* what;
    std::optional<std::string> xdg;
    std::string home;
    std::string expected;
  } cases[] = {
      {"the desktop's folder", "/home/u/Baixados", "/home/u", "/home/u/Baixados"},
      {"a folder elsewhere", "/dados/baixados", "/home/u", "/dados/baixados"},
      {"a folder below the home folder's name is no home folder", "/home/u2", "/home/u", "/home/u2"},
      {"none named", std::nullopt, "/home/u", "/home/u/Downloads"},
      {"empty", "", "/home/u", "/home/u/Downloads"},
      {"the home folder itself", "/home/u", "/home/u", "/home/u/Downloads"},
      {"the home folder with a slash", "/home/u/", "/home/u", "/home/u/Downloads"},
      {"a home folder with a slash", std::nullopt, "/home/u/", "/home/u/Downloads"},
      {"the root as home folder", "/", "/", "/Downloads"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::pasta_de_downloads(c.xdg, c.home), c.expected) << c.what;
}

// Lists the paths for the numbers from to to, both included. Callers start at 2, because the plain
// name counts as the first.
std::vector<std::string> numbered(const std::string& stem, const std::string& ext, int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(D + "/" + stem + " (" + std::to_string(n) + ")" + ext);
  return out;
}

// Shows both sides of the limit: with 999 free it is chosen, and with it taken the search ends.
TEST(EscolherDestinoLimits, NineHundredNinetyNineIsTheLastNumberTried) {
  Disk disk;
  disk.files.insert(D + "/r.pdf");
  // Together with the plain name this fills each place up to 998 and leaves 999 as the first gap.
  for (auto& p : numbered("r", ".pdf", 2, 998)) disk.files.insert(p);
  EXPECT_EQ(escolher_destino("/x/r.pdf", D, disk.query()), D + "/r (999).pdf");

  disk.files.insert(D + "/r (999).pdf");
  // Records the questions in order, so the test can see where the search stops and not just what
  // it returns.
  std::vector<std::string> asked;
  const auto exists = [&](const std::string& p) {
    asked.push_back(p);
    return disk.files.contains(p);
  };
  // Every name taken: the plain name comes back, and "(1000)" is never tried.
  EXPECT_EQ(escolher_destino("/x/r.pdf", D, exists), D + "/r.pdf");
  // One question for the plain name and 998 for the numbers 2 to 999. The test has to stop on a
  // mismatch, since back() on an empty vector is undefined.
  ASSERT_EQ(asked.size(), 999u);
  EXPECT_EQ(asked.back(), D + "/r (999).pdf");
}

// ---- Downloads in flight --------------------------------------------------------------------

std::vector<std::string> temp_of(const std::string& destination) { return {destination + ".wkdownload"}; }

// Follows two downloads of one name through their whole life. A name is taken while it is reserved
// or on disk, and free when it is neither.
TEST(DestinosEmUso, SameNameInFlightGetsTheNextNumber) {
  Disk disk;
  core::DestinosEmUso em_uso;
  EXPECT_EQ(em_uso.reservar("/x/relatorio.pdf", D, disk.query(), temp_of), D + "/relatorio.pdf");
  // The disk is still empty, so the number 2 comes from the first reservation alone.
  EXPECT_EQ(em_uso.reservar("/x/relatorio.pdf", D, disk.query(), temp_of), D + "/relatorio (2).pdf");

  // The first one lands on disk; the second is still running.
  disk.files.insert(D + "/relatorio.pdf");
  // Released after the file is on disk; with the file missing, the next call would be given the
  // plain name again.
  em_uso.liberar(D + "/relatorio.pdf");
  // The plain name is now held by the disk and "(2)" by the running download, which leaves 3.
  EXPECT_EQ(em_uso.reservar("/x/relatorio.pdf", D, disk.query(), temp_of), D + "/relatorio (3).pdf");

  // A download that failed leaves nothing behind: its name is free again.
  em_uso.liberar(D + "/relatorio (2).pdf");
  // "(2)" is neither reserved nor on disk, so the gap is filled although "(3)" is still held.
  EXPECT_EQ(em_uso.reservar("/x/relatorio.pdf", D, disk.query(), temp_of), D + "/relatorio (2).pdf");
}

// Each destination brings a second name, its temporary file, and both have to be free. The three
// blocks cover a clash with the disk, with the temporary name of a reservation, and with the
// destination of a reservation.
TEST(DestinosEmUso, TemporaryFilesCountAsTaken) {
  {
    // A file on disk where the engine would put its temporary file.
    Disk disk{{D + "/a.pdf.wkdownload"}};
    core::DestinosEmUso em_uso;
    // "a.pdf" itself is free here; it is refused for the file that temp_of names beside it.
    EXPECT_EQ(em_uso.reservar("/x/a.pdf", D, disk.query(), temp_of), D + "/a (2).pdf");
  }
  {
    // The temporary file of a download in flight, before the engine has created it.
    Disk disk;
    core::DestinosEmUso em_uso;
    EXPECT_EQ(em_uso.reservar("/x/a", D, disk.query(), temp_of), D + "/a");
    // The first call holds "a" and also "a.wkdownload", the very name asked for here. The number
    // goes before the last extension, as for an ordinary file.
    EXPECT_EQ(em_uso.reservar("/x/a.wkdownload", D, disk.query(), temp_of), D + "/a (2).wkdownload");
  }
  {
    // The other way round: a download bound for another's temporary file.
    Disk disk;
    core::DestinosEmUso em_uso;
    EXPECT_EQ(em_uso.reservar("/x/a.wkdownload", D, disk.query(), temp_of), D + "/a.wkdownload");
    // "a" is free, but its temporary name is the destination given out above. "a (2)" brings "a
    // (2).wkdownload", which clashes with nothing.
    EXPECT_EQ(em_uso.reservar("/x/a", D, disk.query(), temp_of), D + "/a (2)");
  }
}

TEST(DestinosEmUso, TheTemporaryFileNameFitsTheLimitToo) {
  Disk disk;
  core::DestinosEmUso em_uso;
  const auto destino = em_uso.reservar("/x/" + std::string(300, 'n') + ".pdf", D, disk.query(), temp_of);
  ASSERT_TRUE(destino.has_value());
  EXPECT_EQ(*destino, D + "/" + std::string(255 - 11 - 4, 'n') + ".pdf");
  EXPECT_EQ(temp_of(*destino)[0].size() - D.size() - 1, 255u);
}

// A hidden file under another name, and the engine's file beside it.
std::vector<std::string> hidden_of(const std::string& destination) {
  const size_t slash = destination.rfind('/');
  const std::string hidden = destination.substr(0, slash + 1) + "." + destination.substr(slash + 1) + ".part";
  return {hidden, hidden + ".wkdownload"};
}

TEST(DestinosEmUso, EveryTemporaryFileCountsAndTheLongestFitsTheLimit) {
  for (const std::string& on_disk : {D + "/.a.pdf.part", D + "/.a.pdf.part.wkdownload"}) {
    Disk disk{{on_disk}};
    core::DestinosEmUso em_uso;
    EXPECT_EQ(em_uso.reservar("/x/a.pdf", D, disk.query(), hidden_of), D + "/a (2).pdf") << on_disk;
  }
  Disk disk;
  core::DestinosEmUso em_uso;
  const auto destino = em_uso.reservar("/x/" + std::string(300, 'n') + ".pdf", D, disk.query(), hidden_of);
  ASSERT_TRUE(destino.has_value());
  EXPECT_EQ(hidden_of(*destino)[1].size() - D.size() - 1, 255u);
}

// With no free name reservar returns nothing, where escolher_destino gives back the plain name. A
// caller therefore has to check the result before using it.
TEST(DestinosEmUso, EveryNameTakenGivesNothingAndHoldsNothing) {
  Disk disk;
  disk.files.insert(D + "/r.pdf");
  for (auto& p : numbered("r", ".pdf", 2, 999)) disk.files.insert(p);
  core::DestinosEmUso em_uso;
  EXPECT_EQ(em_uso.reservar("/x/r.pdf", D, disk.query(), temp_of), std::nullopt);

  // Room again: the refused call held no name.
  disk.files.erase(D + "/r (500).pdf");
  // The one gap made above is found again, so the refusal before it left the reservations as they
  // were.
  EXPECT_EQ(em_uso.reservar("/x/r.pdf", D, disk.query(), temp_of), D + "/r (500).pdf");
  // The file is still missing from the disk, but the line above reserved its name, so all names
  // are taken once more.
  EXPECT_EQ(em_uso.reservar("/x/r.pdf", D, disk.query(), temp_of), std::nullopt);
}

// ---- Run or display ---------------------------------------------------------------------------

// A slice of the shared MIME database's type hierarchy.
const std::map<std::string, std::vector<std::string>, std::less<>> parents = {
    {"application/x-shellscript", {"application/x-executable", "text/plain"}},
    {"application/x-csh", {"application/x-shellscript"}},
    {"text/x-python3", {"text/x-python"}},
    {"text/x-python", {"application/x-executable"}},
    {"application/vnd.appimage", {"application/x-executable", "application/vnd.squashfs"}},
    {"application/x-desktop", {"text/plain"}},
    {"application/x-theme", {"application/x-desktop"}},
    {"application/x-source-rpm", {"application/x-rpm"}},
    {"application/json", {"application/javascript"}},
    {"application/geo+json", {"application/json"}},
    {"application/javascript", {"application/ecmascript"}},
    {"application/ecmascript", {"application/x-executable"}},
    {"application/x-msi", {"application/x-ole-storage"}},
    {"application/msword", {"application/x-ole-storage"}},
};

// Tells whether type is kind or descends from it by any chain of parents. For
// "application/geo+json" and "application/x-executable" it goes through json, javascript and
// ecmascript and returns true. It ends because the table has no cycle; a new entry must not make
// one.
bool is_a(std::string_view type, std::string_view kind) {
  // Comes before the lookup so that a type missing from the table still counts as itself.
  if (type == kind) return true;
  // The table's std::less<> lets a string_view be looked up without building a std::string.
  const auto it = parents.find(type);
  if (it == parents.end()) return false;
  // A type may have several parents, and one that leads to kind is enough.
  for (const std::string& p : it->second)
    if (is_a(p, kind)) return true;
  return false;
}

struct RunCase {
  const char* type;
  // File permission bits, written in octal in the rows; the leading 0 is what makes 0644 octal.
  unsigned mode;
  bool runs;
};

class SeriaExecutado : public testing::TestWithParam<RunCase> {};

TEST_P(SeriaExecutado, ByTypeAndMode) {
  const RunCase& c = GetParam();
  // std::oct prints the mode the way the rows write it; without it 0644 would read as 420.
  EXPECT_EQ(core::seria_executado(c.type, c.mode, is_a), c.runs) << c.type << " mode " << std::oct << c.mode;
}

// Descent from x-executable does not settle the answer alone: JSON and JavaScript reach it through
// their parents and still open. msword and x-msi share the parent x-ole-storage, yet just x-msi
// counts as a program. Mode 04644 sets a bit outside the three execute bits and so changes
// nothing, while any one of 0100, 0010 and 0001 is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriaExecutado,
    testing::Values(
        // Documents open.
        RunCase{"application/pdf", 0644, false}, RunCase{"image/png", 0600, false},
        RunCase{"text/plain", 0644, false}, RunCase{"application/zip", 0644, false},
        RunCase{"application/octet-stream", 0644, false}, RunCase{"application/msword", 0644, false},
        RunCase{"application/json", 0644, false}, RunCase{"application/geo+json", 0644, false},
        RunCase{"application/javascript", 0644, false},
        // Any execute bit keeps a document closed.
        RunCase{"application/pdf", 0755, true}, RunCase{"application/pdf", 0100, true},
        RunCase{"application/pdf", 0010, true}, RunCase{"application/pdf", 0001, true},
        RunCase{"application/pdf", 04644, false},
        // Programs, scripts, launchers and packages stay in the folder.
        RunCase{"application/x-executable", 0644, true}, RunCase{"application/x-sharedlib", 0644, true},
        RunCase{"application/x-pie-executable", 0644, true}, RunCase{"application/x-shellscript", 0644, true},
        RunCase{"application/x-csh", 0644, true}, RunCase{"text/x-python3", 0644, true},
        RunCase{"application/x-desktop", 0644, true}, RunCase{"application/x-theme", 0644, true},
        RunCase{"application/vnd.appimage", 0644, true}, RunCase{"application/x-iso9660-appimage", 0644, true},
        RunCase{"application/vnd.debian.binary-package", 0644, true}, RunCase{"application/x-rpm", 0644, true},
        RunCase{"application/x-source-rpm", 0644, true}, RunCase{"application/vnd.flatpak.ref", 0644, true},
        RunCase{"application/x-msi", 0644, true}, RunCase{"application/x-ms-dos-executable", 0644, true},
        RunCase{"application/x-java-archive", 0644, true},
        // Nothing known about the file.
        RunCase{"", 0644, true}));

}  // namespace

namespace {

// One row: the address of the page, the link it wants to download, and whether that link counts as
// the page's own.
struct LinkCase {
  const char* page;
  const char* link;
  bool own;
};

class IsOwnLinkDownload : public testing::TestWithParam<LinkCase> {};

// Page and link are passed as raw text, so the rows also cover addresses that have no origin or
// are empty.
TEST_P(IsOwnLinkDownload, SameOriginBlobAndData) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(core::is_own_link_download(c.page, c.link), c.own) << c.page << " -> " << c.link;
}

// Has a path and a query, neither of which may count, and names no port, so a link with port 8443
// differs from it.
constexpr const char* page = "https://www.orvellumatra.com.br/notas?x=1";

INSTANTIATE_TEST_SUITE_P(
    Table, IsOwnLinkDownload,
    testing::Values(
        // The page's own origin, however the path reads.
        LinkCase{page, "https://www.orvellumatra.com.br/f/nota.pdf", true},
        LinkCase{page, "https://WWW.orvellumatra.com.br/", true},
        LinkCase{"http://localhost:8080/a", "http://localhost:8080/b", true},
        // Another host, scheme or port.
        LinkCase{page, "https://orvellumatra.com.br/f/nota.pdf", false},
        LinkCase{page, "https://outro.orvellumatra.com.br/f", false},
        LinkCase{page, "http://www.orvellumatra.com.br/f", false},
        LinkCase{page, "https://www.orvellumatra.com.br:8443/f", false},
        LinkCase{"http://localhost:8080/a", "http://localhost/b", false},
        // blob: carries its origin.
        LinkCase{page, "blob:https://www.orvellumatra.com.br/0b56f59e-089c", true},
        LinkCase{page, "blob:https://estranho.test/0b56f59e-089c", false},
        LinkCase{page, "blob:null/0b56f59e-089c", false},
        // data: from any page.
        LinkCase{page, "data:application/pdf;base64,JVBERg==", true},
        LinkCase{"orvel://localhost/index.html", "data:,x", true},
        // Pages without an http(s) origin download nothing else themselves.
        LinkCase{"orvel://localhost/index.html", "orvel://localhost/logo.svg", false},
        LinkCase{"about:blank", "https://www.orvellumatra.com.br/f", false},
        LinkCase{page, "file:///etc/passwd", false}, LinkCase{page, "ftp://www.orvellumatra.com.br/f", false},
        LinkCase{page, "", false}, LinkCase{"", "https://www.orvellumatra.com.br/f", false}));

}  // namespace
