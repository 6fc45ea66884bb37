/*
 * Returns at once and leaves the App it is given untouched.
 */
#include "update/check.hpp"

namespace update {

void verificar_atualizacao(const platform::App&) {}

}  // namespace update
