# SPDX-License-Identifier: Apache-2.0
'''The desktop's notification service, for tests without a desktop. Notify numbers the
notifications from 1 (or keeps the one it replaces); every call is logged as a line:
  Notify replaces=N summary=S transient=true|false -> N
  CloseNotification N
'''

import dbus

BUS_NAME = 'org.freedesktop.Notifications'
MAIN_OBJ = '/org/freedesktop/Notifications'
MAIN_IFACE = 'org.freedesktop.Notifications'
SYSTEM_BUS = False

TEST_IFACE = 'com.lx.lettrix.Test'


def load(mock, parameters):
    mock.log_lines = []
    mock.last_id = 0


@dbus.service.method(MAIN_IFACE, in_signature='susssasa{sv}i', out_signature='u')
def Notify(self, app, replaces, icon, summary, body, actions, hints, expire_ms):
    if replaces:
        number = replaces
    else:
        self.last_id += 1
        number = self.last_id
    transient = 'true' if hints.get('transient') else 'false'
    self.log_lines.append(
        f'Notify replaces={int(replaces)} summary={summary} transient={transient} -> {number}')
    return dbus.UInt32(number)


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='')
def CloseNotification(self, number):
    self.log_lines.append(f'CloseNotification {int(number)}')


@dbus.service.method(TEST_IFACE, in_signature='', out_signature='as')
def CallLog(self):
    return self.log_lines
