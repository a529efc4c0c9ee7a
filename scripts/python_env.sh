# The Python that builds and tests the module, for scripts/test and scripts/build_rev
# (sourced; the caller stands in the repository root): the active virtual or conda
# environment's, else build/venv's, made on first use, never the system Python.
# python_env sets $py and installs the build and test tools into that environment:
# matplotlib among them, so that the tests run each example with its plot as well as
# without (they hide matplotlib from a child interpreter for that).
python_env() {
  if [ -n "${VIRTUAL_ENV:-}" ] || [ -n "${CONDA_PREFIX:-}" ]; then
    py=$(command -v python3)
  else
    [ -x build/venv/bin/python3 ] || python3 -m venv build/venv || return 1
    py=$PWD/build/venv/bin/python3
  fi
  echo "python: $py"
  "$py" -m pip install --quiet "scikit-build-core>=0.10" "cmake>=3.26" ninja pytest matplotlib || return 1
  "$py" -m pip list 2>/dev/null | grep -iE '^(scikit.build.core|cmake|ninja|pytest|matplotlib) '
}
