# Tells, for each source file, which of the heavy third-party headers it
# reaches through its own includes and those of the project's headers.
#
#   awk -v heavy="gtest/gtest.h boost/signals2/signal.hpp" -v roots="src tests/support" \
#       -f heavy_includes.awk INCLUDES SOURCES
#
# INCLUDES holds the project's include lines as `grep -Ho` prints them
# (FILE:#include "name"), paths relative to the repository; SOURCES holds one
# source path a line. Prints each source, a tab and the heavy headers it
# reaches, separated by spaces, in the order of `heavy`. A quoted name resolves
# against the includer's folder, then the roots, as the compiler's -I folders do;
# a name that resolves nowhere (a system header) ends the walk there. Reaching
# a heavy header only makes the check precompile it, so a name resolved to the
# wrong project header costs time, never a missed fault.

function folder_of(path) {
  if (path ~ /\//) {
    sub(/\/[^\/]*$/, "", path)
    return path
  }
  return "."
}

function normalised(path, parts, n, i, out, kept) {
  n = split(path, parts, "/")
  kept = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "." || parts[i] == "")
      continue
    if (parts[i] == ".." && kept > 0) {
      kept--
      continue
    }
    stack[++kept] = parts[i]
  }
  out = ""
  for (i = 1; i <= kept; i++)
    out = out (i > 1 ? "/" : "") stack[i]
  return out
}

function resolved(includer, name, candidate, i) {
  candidate = normalised(folder_of(includer) "/" name)
  if (candidate in known)
    return candidate
  for (i = 1; i <= root_count; i++) {
    candidate = normalised(root[i] "/" name)
    if (candidate in known)
      return candidate
  }
  return ""
}

# Marks in reach[file, h] each heavy header h that file reaches.
function walk(file, count, i, h, target) {
  if (file in state)
    return
  state[file] = 1
  count = include_count[file]
  for (i = 1; i <= count; i++) {
    target = includes[file, i]
    if (target in is_heavy) {
      reach[file, target] = 1
      continue
    }
    target = resolved(file, target)
    if (target == "")
      continue
    walk(target)
    for (h = 1; h <= heavy_count; h++)
      if ((target, heavy_name[h]) in reach)
        reach[file, heavy_name[h]] = 1
  }
}

BEGIN {
  heavy_count = split(heavy, heavy_name, " ")
  for (h = 1; h <= heavy_count; h++)
    is_heavy[heavy_name[h]] = 1
  root_count = split(roots, root, " ")
}

FNR == NR {
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  name = substr($0, colon + 1)
  sub(/^[^<"]*[<"]/, "", name)
  sub(/[>"].*$/, "", name)
  known[file] = 1
  includes[file, ++include_count[file]] = name
  next
}

{
  walk($0)
  line = $0 "\t"
  separator = ""
  for (h = 1; h <= heavy_count; h++) {
    if (($0, heavy_name[h]) in reach) {
      line = line separator heavy_name[h]
      separator = " "
    }
  }
  print line
}
