#pragma once
// The name a document shown in a window is saved under.
#include <string>
#include <string_view>

namespace core {

// The file name of a PDF document shown in a window: the name its server suggested
// (Content-Disposition) or else the last part of its address's path (http and https),
// percent-decoded; ".pdf" is
// added when the name does not end in it (in any case). A name that is empty, "." or "..", holds
// a "/" or a NUL, or is not valid UTF-8 gives "documento.pdf". The download rules then make it
// free in the folder.
std::string shown_document_name(std::string_view nome_sugerido, std::string_view endereco);

// `caminho` with its last component replaced by `nome` ("/a/b/document.pdf" -> "/a/b/nome").
std::string with_file_name(std::string_view caminho, std::string_view nome);

}  // namespace core
