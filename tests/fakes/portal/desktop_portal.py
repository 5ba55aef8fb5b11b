'''A desktop portal offering screenshots, for tests without a desktop.

Parameters (all optional):
  registry: true to offer the host registry; without it, Register is unknown, as on
            portals older than 1.19.4
  response: the code the screenshot request answers with; without it, no answer comes
  uri:      the picture's location in a successful answer
  answer:   "before" sends the answer before the call returns (a portal may do so);
            otherwise it follows the call after delay_ms (default 10)
'''

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Screenshot'
SYSTEM_BUS = False

REGISTRY_IFACE = 'org.freedesktop.host.portal.Registry'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
TEST_IFACE = 'com.lx.lettrix.Test'


def load(mock, parameters):
    mock.settings = parameters
    mock.log_lines = []
    mock.registered = set()
    mock.asked = set()
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(1))


def describe(options):
    def text(value):
        if isinstance(value, dbus.Boolean):
            return 'true' if value else 'false'
        return str(value)
    return ' '.join(f'{key}={text(options[key])}' for key in sorted(options))


@dbus.service.method(REGISTRY_IFACE, in_signature='sa{sv}', out_signature='',
                     sender_keyword='sender')
def Register(self, app_id, options, sender):
    if not self.settings.get('registry'):
        raise dbus.exceptions.DBusException(
            f'No such interface "{REGISTRY_IFACE}"', name='org.freedesktop.DBus.Error.UnknownMethod')
    # The real registry refuses a second registration and one after any portal call.
    if sender in self.registered or sender in self.asked:
        raise dbus.exceptions.DBusException('Connection already associated with an application ID',
                                            name='org.freedesktop.portal.Error.Failed')
    self.registered.add(sender)
    self.log_lines.append(f'Register {app_id}')


@dbus.service.method(MAIN_IFACE, in_signature='sa{sv}', out_signature='o',
                     sender_keyword='sender')
def Screenshot(self, parent_window, options, sender):
    self.asked.add(sender)
    self.log_lines.append(f'Screenshot {describe(options)}')
    token = options.get('handle_token', 'none')
    path = f'{MAIN_OBJ}/request/{sender[1:].replace(".", "_")}/{token}'
    if 'response' not in self.settings:
        return dbus.ObjectPath(path)

    code = int(self.settings['response'])
    results = {'uri': self.settings.get('uri', '')} if code == 0 else {}

    def send():
        self.EmitSignalDetailed(REQUEST_IFACE, 'Response', 'ua{sv}',
                                [dbus.UInt32(code), dbus.Dictionary(results, signature='sv')],
                                {'path': dbus.ObjectPath(path)})
        return False

    if self.settings.get('answer') == 'before':
        send()
    else:
        GLib.timeout_add(int(self.settings.get('delay_ms', 10)), send)
    return dbus.ObjectPath(path)


@dbus.service.method(TEST_IFACE, in_signature='', out_signature='as')
def CallLog(self):
    return self.log_lines
