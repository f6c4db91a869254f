# Sourced by the test scripts that run the real program in a copy of the data folder.
# need_data FOLDER FILE...: a file the build should have made and did not fails the test.
need_data() {
  local folder=$1 need
  shift
  for need in "$@"; do
    if [ ! -e "$folder/$need" ]; then
      echo "missing from the data folder: $need" >&2
      exit 1
    fi
  done
}
