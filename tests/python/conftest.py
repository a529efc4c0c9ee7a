import _velmora
import pytest


@pytest.fixture(scope="session")
def velmora():
    return _velmora
