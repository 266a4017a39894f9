# SPDX-License-Identifier: MIT
# Sourced by the bench's circuit scripts: the C that ends both hand-written
# programs, writing the table made in text (up to `at`) with write(2) and
# returning from main.
c_write_table_and_return() {
    cat <<'C'
    for (const char* from = text; from < at;) {
        const ssize_t put = write(1, from, (size_t)(at - from));
        if (put <= 0) return 1;
        from += put;
    }
    return 0;
}
C
}
